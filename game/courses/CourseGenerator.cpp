#include "game/courses/CourseGenerator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "engine/scene/DataFile.h"

namespace pl {

// Sections: the random source; the grid the layout is planned on; the vehicle classes; the
// layout (pieces that never cross themselves); the lesson on it (checkpoints, bay, rules,
// scenery, time and points).

uint64_t CourseRandom::Next() {
  uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int CourseRandom::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  return lo + static_cast<int>(Next() % span);
}

namespace {

// ---- the grid ------------------------------------------------------------------------------
// Positions in half metres, headings in quarter turns (0 along +Z, 1 along +X, 2, 3): every
// piece starts and ends on the grid, so the plan is exact integer arithmetic.

struct Cell {
  int x = 0, z = 0;
};
struct Pose {
  Cell at;
  int heading = 0;  // quarter turns
};
struct Box {
  int minX = 0, minZ = 0, maxX = 0, maxZ = 0;
  Box Grown(int by) const { return {minX - by, minZ - by, maxX + by, maxZ + by}; }
  bool Overlaps(const Box& o) const {
    return minX < o.maxX && o.minX < maxX && minZ < o.maxZ && o.minZ < maxZ;
  }
  void Add(const Box& o) {
    minX = std::min(minX, o.minX);
    minZ = std::min(minZ, o.minZ);
    maxX = std::max(maxX, o.maxX);
    maxZ = std::max(maxZ, o.maxZ);
  }
};

Cell Forward(int heading) {
  static constexpr std::array<Cell, 4> kDirs{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};
  return kDirs[static_cast<size_t>(((heading % 4) + 4) % 4)];
}
Cell Right(int heading) {
  return Forward(heading + 1);
}
Cell Moved(Cell c, int heading, int forward, int side) {
  const Cell f = Forward(heading), r = Right(heading);
  return {c.x + f.x * forward + r.x * side, c.z + f.z * forward + r.z * side};
}
Box Around(Cell a, Cell b, int grow) {
  return Box{std::min(a.x, b.x), std::min(a.z, b.z), std::max(a.x, b.x), std::max(a.z, b.z)}.Grown(
      grow);
}

// Half metres to the course's metres (halves and quarters are exact in the file).
double M(int halfMetres) {
  return halfMetres * 0.5;
}

// ---- the vehicle classes ---------------------------------------------------------------------

struct VehicleClass {
  int width;                 // road width, half metres
  std::array<int, 3> radii;  // curve radii to choose from, half metres
  int barrier;               // gate barriers fit its road (posts stand beside a 7 m road)
  int parkedApart;           // m from a reverse bay's middle to the parked cars beside it
  int parkingSeconds;        // s more the target time gives a long vehicle to park
  // The first difficulty that parks in reverse. The autopilot cannot yet line a bus up nose
  // first in a bay after it has stood at a wait point, so the bus backs in from difficulty 3.
  int reverseFrom;
  // Stop signs at its junctions: the lorry's trailer sweeps over the sign's post on a turn
  // out of a 9 m road, so its lessons have none.
  int stopSigns;
  int lights;  // traffic lights at a crossroads fit its road (their posts stand beside 7 m)
};

constexpr std::array<VehicleClass, CourseGenerator::kVehicleClasses> kClasses{{
    {14, {28, 32, 36}, 1, 6, 0, 4, 1, 1},
    {14, {24, 28, 32}, 1, 6, 0, 4, 1, 1},
    {18, {40, 44, 48}, 0, 9, 30, 3, 1, 0},
    {18, {36, 40, 44}, 0, 9, 15, 4, 0, 0},
}};

// ---- the layout ----------------------------------------------------------------------------

enum class LayoutKind { Straight, Curve, TJunction, Junction };

struct LayoutPiece {
  LayoutKind kind = LayoutKind::Straight;
  Pose start, end;
  int length = 0;  // straights: half metres
  int radius = 0;  // curves: half metres
  int turn = 0;    // +1 right, -1 left, 0 straight on
  Box box;
};

constexpr int kArm = 24;           // side roads of a junction, half metres
constexpr int kClearance = 28;     // kept between pieces that do not join, half metres
constexpr int kCarParkDepth = 90;  // the car park past the last straight, half metres
constexpr int kCarParkHalfWidth = 44;

LayoutPiece MakeStraight(const Pose& from, int length, int width) {
  LayoutPiece p;
  p.kind = LayoutKind::Straight;
  p.start = from;
  p.length = length;
  p.end = {Moved(from.at, from.heading, length, 0), from.heading};
  p.box = Around(from.at, p.end.at, width / 2);
  return p;
}

LayoutPiece MakeTurn(LayoutKind kind, const Pose& from, int turn, int radius, int width) {
  LayoutPiece p;
  p.kind = kind;
  p.start = from;
  p.turn = turn;
  if (kind == LayoutKind::Curve) {
    p.radius = radius;
    p.end = {Moved(from.at, from.heading, radius, turn * radius), from.heading + turn};
    p.box = Around(from.at, p.end.at, width / 2);
  } else if (turn == 0) {
    p.end = {Moved(from.at, from.heading, width, 0), from.heading};
    const Cell centre = Moved(from.at, from.heading, width / 2, 0);
    p.box = Around(centre, centre, width / 2 + kArm);
  } else {
    p.end = {Moved(from.at, from.heading, width / 2, turn * width / 2), from.heading + turn};
    const Cell centre = Moved(from.at, from.heading, width / 2, 0);
    p.box = Around(centre, centre, width / 2 + kArm);
  }
  p.end.heading = ((p.end.heading % 4) + 4) % 4;
  return p;
}

// A piece fits when it keeps clear of every piece but the two before it (the one it joins and
// the one that one joins: a quarter turn always leads away from the straight before it).
bool Fits(const std::vector<LayoutPiece>& pieces, const Box& box) {
  for (size_t i = 0; i + 2 < pieces.size(); ++i) {
    if (pieces[i].box.Grown(kClearance).Overlaps(box)) return false;
  }
  return true;
}

Box CarParkBox(const Pose& end) {
  const Cell a = Moved(end.at, end.heading, 0, -kCarParkHalfWidth);
  const Cell b = Moved(end.at, end.heading, kCarParkDepth, kCarParkHalfWidth);
  return Around(a, b, 0);
}

int PieceCount(int difficulty) {
  // Straight, turn, straight... always ending on a straight.
  static constexpr std::array<int, 5> kTurns{1, 2, 2, 3, 4};
  return kTurns[static_cast<size_t>(difficulty - 1)] * 2 + 1;
}

// Pieces alternate straights and turns; a turn that would cross the road is tried the other
// way, then the whole layout again from the next numbers of the same random source.
std::vector<LayoutPiece> Layout(CourseRandom& rng, const VehicleClass& vc, int difficulty) {
  const int count = PieceCount(difficulty);
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::vector<LayoutPiece> pieces;
    Pose at;
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
      const bool last = i == count - 1;
      if (i % 2 == 0) {
        // The first straight holds the start, its checkpoint and a turn's signs; the last one
        // leads into the car park.
        const int lo = i == 0 ? 100 : last ? 90 : 60;
        const int length = rng.Range(lo / 10, (lo + 50) / 10) * 10;
        LayoutPiece p = MakeStraight(at, length, vc.width);
        Box need = p.box;
        if (last) need.Add(CarParkBox(p.end));
        if (!pieces.empty() && !Fits(pieces, need)) {
          ok = false;
          break;
        }
        pieces.push_back(p);
        at = p.end;
        continue;
      }
      LayoutKind kind = LayoutKind::Curve;
      if (difficulty >= 3 && rng.Chance(35))
        kind = rng.Chance(50) ? LayoutKind::TJunction : LayoutKind::Junction;
      const int first = rng.Chance(50) ? 1 : -1;
      const int radius = vc.radii[static_cast<size_t>(rng.Range(0, 2))];
      bool placed = false;
      for (int turn : {first, -first}) {
        LayoutPiece p = MakeTurn(kind, at, turn, radius, vc.width);
        // Room for at least the shortest straight after it.
        LayoutPiece next = MakeStraight(p.end, 60, vc.width);
        if (!Fits(pieces, p.box)) continue;
        pieces.push_back(p);
        if (!Fits(pieces, next.box)) {
          pieces.pop_back();
          continue;
        }
        at = p.end;
        placed = true;
        break;
      }
      ok = placed;
    }
    if (ok) return pieces;
  }
  throw std::runtime_error("no layout that keeps clear of itself");
}

// ---- the lesson ----------------------------------------------------------------------------

DataValue Num(int halfMetres) {
  if (halfMetres % 2 == 0) return DataValue(halfMetres / 2);
  return DataValue(M(halfMetres));
}

DataValue Place(int piece, double at, double side) {
  DataValue o = DataValue::MakeObject();
  o.Set("piece", piece);
  if (at == static_cast<int>(at)) {
    o.Set("at", static_cast<int>(at));
  } else {
    o.Set("at", at);
  }
  if (side != 0) {
    if (side == static_cast<int>(side)) {
      o.Set("side", static_cast<int>(side));
    } else {
      o.Set("side", side);
    }
  }
  return o;
}

DataValue With(DataValue o, std::string_view key, DataValue v) {
  DataValue out = DataValue::MakeObject();
  out.Set(key, std::move(v));
  for (const auto& m : o.members()) out.Set(m.key, m.value);
  return out;
}

DataValue Colour(CourseRandom& rng, int lo) {
  return DataValue::MakeArray({DataValue(rng.Range(lo, 100) / 100.0),
                               DataValue(rng.Range(lo, 100) / 100.0),
                               DataValue(rng.Range(lo, 100) / 100.0)});
}

constexpr std::array<std::array<int, 3>, 6> kParkedColours{
    {{20, 35, 75}, {85, 85, 82}, {15, 50, 30}, {80, 15, 12}, {90, 90, 88}, {60, 60, 65}}};

DataValue ParkedColour(CourseRandom& rng) {
  const auto& c = kParkedColours[static_cast<size_t>(rng.Range(0, 5))];
  return DataValue::MakeArray(
      {DataValue(c[0] / 100.0), DataValue(c[1] / 100.0), DataValue(c[2] / 100.0)});
}

}  // namespace

DataValue CourseGenerator::Generate(const CourseRequest& request, const CourseExtras& extras) {
  if (request.vehicle < 0 || request.vehicle >= kVehicleClasses)
    throw std::invalid_argument("vehicle " + std::to_string(request.vehicle) +
                                ": the generator knows vehicles 0 to " +
                                std::to_string(kVehicleClasses - 1));
  if (request.difficulty < kMinDifficulty || request.difficulty > kMaxDifficulty)
    throw std::invalid_argument("difficulty " + std::to_string(request.difficulty) +
                                ": expects 1 to 5");
  const VehicleClass& vc = kClasses[static_cast<size_t>(request.vehicle)];
  const int d = request.difficulty;
  // Stop signs at the junctions from difficulty 4 (for the classes whose turns clear them),
  // oncoming traffic and traffic lights at the first crossroads at 5.
  const bool stopSigns = extras.stopSigns || (d >= 4 && vc.stopSigns);
  const bool traffic = extras.traffic || d >= 5;
  const bool lights = extras.lights || (d >= 5 && vc.lights);
  bool lightsSet = false;
  // Each request has its own stream: the same seed for another vehicle or difficulty is
  // another lesson.
  CourseRandom rng(static_cast<uint64_t>(request.seed) * 40503u +
                   static_cast<uint64_t>(request.vehicle) * 977u +
                   static_cast<uint64_t>(request.difficulty) * 131u);
  const std::vector<LayoutPiece> pieces = Layout(rng, vc, d);
  const int width = vc.width;            // half metres
  const double laneSide = M(width) / 4;  // m from the road's middle to a lane's
  const double kerb = M(width) / 2;      // m
  // A limit sign's root is its volume across the lane; its pole stands 2.3 m to the kerb side
  // of the root, so the root goes where the pole lands 1 m beyond the kerb.
  const double signSide = kerb + 1 - 2.3;

  DataValue course = DataValue::MakeObject();
  DataValue checkpoints = DataValue::MakeArray();
  DataValue rules = DataValue::MakeArray();
  DataValue surfaces = DataValue::MakeArray();
  DataValue scenery = DataValue::MakeArray();

  const int last = static_cast<int>(pieces.size());  // piece number of the last straight
  const double lastLength = M(pieces.back().length);
  const bool reverse = d >= vc.reverseFrom;
  int waits = 0;
  long routeHalfMetres = 0;

  // The pieces, and along them the checkpoints and the rules of each stretch.
  DataValue list = DataValue::MakeArray();
  bool limitSet = false, slowDownSet = false, waitSet = false;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const LayoutPiece& p = pieces[i];
    const int n = static_cast<int>(i) + 1;
    DataValue e = DataValue::MakeObject();
    if (p.kind == LayoutKind::Straight) {
      e.Set("type", "straight");
      e.Set("length", Num(p.length));
      routeHalfMetres += p.length;
    } else if (p.kind == LayoutKind::Curve) {
      e.Set("type", "curve");
      e.Set("radius", Num(p.radius));
      e.Set("angle", p.turn * 90);
      // A quarter circle: pi/2 r, in whole half metres (for the target time only).
      routeHalfMetres += p.radius * 157 / 100;
    } else {
      e.Set("type", p.kind == LayoutKind::Junction ? "junction" : "tjunction");
      e.Set("turn", p.turn > 0 ? "right" : p.turn < 0 ? "left" : "straight");
      e.Set("arm", Num(kArm));
      routeHalfMetres += width;
    }
    list.Push(std::move(e));

    const bool first = i == 0, isLast = n == last;
    if (p.kind == LayoutKind::Curve) {
      DataValue cp = DataValue::MakeObject();
      cp.Set("piece", n);
      cp.Set("turned", 45);
      checkpoints.Push(std::move(cp));
      continue;
    }
    if (p.kind != LayoutKind::Straight) continue;
    const double len = M(p.length);
    // The autopilot drives straight from one checkpoint to the next, so every turn has one
    // just before it and one just after it: the line between them stays on the road.
    if (!first) checkpoints.Push(Place(n, 4, 0));
    if (isLast) continue;
    // A straight in the middle may hold the lesson's wait point, a speed limit or a slow-down.
    const bool middle = !first && !isLast;
    if (middle && d >= 3 && !waitSet) {
      checkpoints.Push(With(Place(n, std::min(20.0, len / 2), laneSide), "kind", "wait"));
      waitSet = true;
      waits++;
    } else {
      checkpoints.Push(Place(n, first ? 35 : len / 2, 0));
    }
    checkpoints.Push(Place(n, len - 2, 0));
    if (middle && d >= 3 && !limitSet) {
      DataValue sign = Place(n, 14, signSide);
      sign = With(sign, "template", "SpeedLimit30");
      sign = With(sign, "speedLimit", 30);
      rules.Push(std::move(sign));
      limitSet = true;
    } else if (middle && d >= 3 && limitSet && !slowDownSet && len >= 40) {
      rules.Push(With(Place(n, 8, 0), "instruction", "SlowDown"));
      rules.Push(With(Place(n, len - 6, 0), "followed", true));
      slowDownSet = true;
    }
    // Ahead of the turn that follows: its instruction and (from difficulty 2) the signal area.
    const LayoutPiece& next = pieces[i + 1];
    if (d >= 2 && next.turn != 0) {
      const bool left = next.turn < 0;
      const double signAt = std::max(first ? 40.0 : 6.0, len - 28);
      rules.Push(With(Place(n, signAt, 0), "instruction", left ? "TurnLeft" : "TurnRight"));
      rules.Push(With(Place(n, len - 10, 0), "blinker", left ? "LeftBlinker" : "RightBlinker"));
    }
    if (lights && !lightsSet && next.kind == LayoutKind::Junction) {
      // The first crossroads has traffic lights, in the middle of the junction piece.
      rules.Push(
          With(With(Place(n + 1, M(width) / 2, 0), "trafficLight", true), "template", "Junction"));
      lightsSet = true;
    } else if (stopSigns &&
               (next.kind == LayoutKind::Junction || next.kind == LayoutKind::TJunction)) {
      rules.Push(With(Place(n, len - 1, laneSide), "stopSign", true));
    }
  }
  // Speed limits lift again on the last straight.
  if (limitSet) {
    DataValue sign = Place(last, 12, signSide);
    sign = With(sign, "template", "SpeedLimit50");
    sign = With(sign, "speedLimit", 50);
    rules.Push(std::move(sign));
  }
  if (traffic) {
    DataValue path = DataValue::MakeObject();
    DataValue along = DataValue::MakeArray();
    along.Push(1);
    path.Set("trafficPath", std::move(along));
    path.Set("side", "left");
    path.Set("reverse", true);
    rules.Push(std::move(path));
  }

  // The car park past the end of the last straight, and the bay in it.
  const double widen = kerb - 3.5;  // m the wider roads push the bay's row outwards
  surfaces.Push(
      With(Place(last, lastLength + 22, 0), "carPark", DataValue::Numbers({40 + 2 * widen, 44})));
  if (d >= 5 && vc.barrier) {
    rules.Push(With(Place(last, lastLength - 14, 0), "instruction", "GoToGateBarrier"));
    rules.Push(With(Place(last, lastLength - 6, 0), "barrier", true));
  }
  if (!reverse) {
    // Nose first into a bay in a row across the car park, parked cars a bay apart.
    // Long vehicles get a longer straight run into the bay.
    const double at = lastLength + 19 + widen * 6;
    rules.Push(With(Place(last, lastLength - 7, 0), "instruction", "ParkHere"));
    rules.Push(With(Place(last, lastLength + 5, 0), "followed", true));
    for (double s : {-3.0, 3.0, 6.0}) {
      DataValue line = Place(last, at, laneSide + s);
      surfaces.Push(With(line, "template", "BayLine"));
    }
    for (double s : {-6.0, 6.0}) {
      if (rng.Chance(70))
        scenery.Push(With(Place(last, at, laneSide + s), "parkedCar", ParkedColour(rng)));
    }
    DataValue bay = Place(last, at, laneSide);
    bay.Set("parking", "forward");
    course.Set("bay", std::move(bay));
    routeHalfMetres += 2 * 19;
  } else {
    // Past the bay's mouth, across, then backing in between two parked cars.
    const double at = lastLength + 21;
    rules.Push(With(Place(last, lastLength - 4, 0), "instruction", "ParkInReverse"));
    rules.Push(With(Place(last, lastLength + 5, 0), "followed", true));
    checkpoints.Push(Place(last, lastLength + 7, laneSide));
    DataValue across = Place(last, at, 10.5 + widen);
    across.Set("facing", 90);
    checkpoints.Push(std::move(across));
    for (double s : {-9.0, -6.0, -3.0, 3.0, 6.0, 9.0}) {
      DataValue line = Place(last, at + s, -6 - widen);
      line.Set("facing", -90);
      surfaces.Push(With(line, "template", "BayLine"));
    }
    for (double s : {-1.0 * vc.parkedApart, 1.0 * vc.parkedApart}) {
      DataValue car = Place(last, at + s, -6 - widen);
      car.Set("facing", -90);
      scenery.Push(With(car, "parkedCar", ParkedColour(rng)));
    }
    DataValue bay = Place(last, at, -6 - widen);
    bay.Set("facing", -90);
    bay.Set("parking", "reverse");
    course.Set("bay", std::move(bay));
    routeHalfMetres += 2 * 40;
  }

  // Scenery: buildings beside the middle straights where they keep clear of every road, trees
  // strewn beside the roads, lamps along the first straight.
  Box all = pieces.front().box;
  for (const LayoutPiece& p : pieces) all.Add(p.box);
  all.Add(CarParkBox(pieces.back().end));
  int buildings = 0;
  for (size_t i = 1; i + 1 < pieces.size(); ++i) {
    const LayoutPiece& p = pieces[i];
    if (p.kind != LayoutKind::Straight || !rng.Chance(80)) continue;
    const int w = rng.Range(10, 16) * 2, h = rng.Range(7, 15), depth = rng.Range(10, 16) * 2;
    const int sideSign = rng.Chance(50) ? 1 : -1;
    const int side = sideSign * (width / 2 + 12 + w / 2);
    const Cell c = Moved(p.start.at, p.start.heading, p.length / 2, side);
    const Box footprint = Around(c, c, std::max(w, depth) / 2 + 4);
    bool clear = true;
    for (const LayoutPiece& o : pieces) {
      if (o.box.Overlaps(footprint)) clear = false;
    }
    if (CarParkBox(pieces.back().end).Overlaps(footprint)) clear = false;
    if (!clear) continue;
    DataValue b = Place(static_cast<int>(i) + 1, M(p.length / 2), M(side));
    b.Set("color", Colour(rng, 85));
    b.Set("name", "Building " + std::to_string(++buildings));
    scenery.Push(With(std::move(b), "building", DataValue::MakeArray({M(w), h, M(depth)})));
    all.Add(footprint);
  }
  {
    DataValue lamp = Place(1, 5, kerb + 1.2);
    lamp.Set("template", "StreetLamp");
    lamp.Set("facing", -90);
    DataValue row = DataValue::MakeObject();
    row.Set("row", std::move(lamp));
    // Lamps every 20 m from 5 m in, the last one 10 m or more before the first turn.
    row.Set("count", (static_cast<int>(M(pieces.front().length)) - 15) / 20 + 1);
    row.Set("step", DataValue::MakeArray({0, 0, 20}));
    scenery.Push(std::move(row));
  }
  {
    DataValue trees = DataValue::MakeObject();
    trees.Set("scatter", "Tree");
    trees.Set("seed", rng.Range(1, 99999));
    trees.Set("count", 10 + 3 * static_cast<int>(pieces.size()));
    DataValue beside = DataValue::MakeArray();
    for (int k = 1; k < last; ++k) beside.Push(k);
    trees.Set("pieces", std::move(beside));
    trees.Set("distance", DataValue::Numbers({kerb + 6, kerb + 22}));
    scenery.Push(std::move(trees));
  }

  // Time: the route at the pace a careful driver keeps (4.5 m/s), the wait points and the
  // parking, rounded up to ten seconds.
  const long seconds =
      routeHalfMetres / 9 + 11 * waits + (reverse ? 40 : 20) + vc.parkingSeconds + 10 * (d >= 3);
  const long target = (seconds + 9) / 10 * 10;
  char time[48];
  std::snprintf(time, sizeof time, "%02ld:%02ld:%02ld", target / 3600, target / 60 % 60,
                target % 60);

  course.Set("targetTime", time);
  course.Set("points", 20 + 20 * d);
  course.Set("width", M(width));
  DataValue origin = DataValue::MakeObject();
  origin.Set("position", DataValue::MakeArray({0, 0, 0}));
  course.Set("origin", std::move(origin));
  DataValue ground = DataValue::MakeObject();
  const int cx = (all.minX + all.maxX) / 4, cz = (all.minZ + all.maxZ) / 4;  // whole metres
  ground.Set("position", DataValue::MakeArray({cx, 0, cz}));
  ground.Set("size", (std::max(all.maxX - all.minX, all.maxZ - all.minZ) / 2 + 120) / 10 * 10);
  course.Set("ground", std::move(ground));
  course.Set("pieces", std::move(list));
  DataValue start = Place(1, 15, 0);
  start.Set("side", "right");
  course.Set("start", std::move(start));
  course.Set("checkpointStyle", d >= 3 ? "arrow" : "gate");
  course.Set("checkpoints", std::move(checkpoints));
  // The bay was set above; keep the documented order of the fields.
  DataValue bay = *course.Find("bay");
  course.Erase("bay");
  course.Set("bay", std::move(bay));
  course.Set("rules", std::move(rules));
  course.Set("surfaces", std::move(surfaces));
  course.Set("scenery", std::move(scenery));
  return course;
}

std::string CourseGenerator::Text(const CourseRequest& request, const CourseExtras& extras) {
  return DataFile::Format(Generate(request, extras));
}

}  // namespace pl
