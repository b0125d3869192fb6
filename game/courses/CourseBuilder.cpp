/*
 * Turns a course description, which is a chain of road pieces plus things placed along them, into
 * a level object in the scene format. Builder::Run reads the pieces first, because nearly every
 * other place is computed from them, then adds start, roads, surfaces, checkpoints, bay, rules,
 * scenery and light. The same code serves two modes: Build throws a ContentError at the first
 * problem, while Check records each problem, skips the entry it belongs to and goes on. The piece
 * list, the road width, the bay's place and the building footprints are shared along the way; the
 * closing route check depends on the last two.
 */
#include "game/courses/CourseBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/DataFile.h"
#include "engine/scene/SceneManager.h"
#include "game/level/DurationParser.h"

namespace pl {
namespace {

// Sections of this file: geometry of the road pieces; reading a course's values; the builder
// (pieces, start, checkpoints, bay, rule areas, scenery); the checks only the validator needs.

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
// A bay further than this from every point of the route cannot be driven to (m).
constexpr double kBayReach = 30.0;
// The lowest speed limit a sign may show (km/h).
constexpr int kMinSpeedLimit = 10;
// Room kept between scattered scenery and a road's edge (m).
constexpr double kScatterClearance = 3.0;

// ---- geometry ------------------------------------------------------------------------------

// A point of the course with a heading: yaw in degrees, 0 along +Z, 90 along +X.
struct Frame {
  double x = 0, y = 0, z = 0;
  double yaw = 0;
  double FwdX() const { return std::sin(yaw * kDegToRad); }
  double FwdZ() const { return std::cos(yaw * kDegToRad); }
  // The right-hand side of the heading (Y up, left-handed).
  double RightX() const { return std::cos(yaw * kDegToRad); }
  // Negative because the axes are left-handed: heading along +X (yaw 90) the right-hand side is
  // -Z, so RightX is 0 and RightZ is -1.
  double RightZ() const { return -std::sin(yaw * kDegToRad); }
  // Steps along the heading and sideways, keeping height and yaw. From the origin at yaw 90,
  // Moved(10, 2) gives x = 10, z = -2.
  Frame Moved(double forward, double side) const {
    return {x + FwdX() * forward + RightX() * side, y, z + FwdZ() * forward + RightZ() * side, yaw};
  }
};

enum class PieceKind { Straight, Curve, Junction, TJunction };
enum class Turn { Straight, Left, Right };

// One stretch of the route. Pieces are chained: each start is the End() of the piece before, so a
// change to one piece moves the ones after it.
struct Piece {
  PieceKind kind = PieceKind::Straight;
  Frame start;
  // For a curve this is derived from radius and angle, and for a junction it equals the width;
  // only a straight reads it from the course.
  double length = 0;  // along the route, m
  double radius = 0;  // curves: of the centre line, m
  double angle = 0;   // curves: degrees, positive turns right
  double width = 7;   // m, kerb to kerb
  double arm = 15;    // junctions: length of the side roads drawn, m
  Turn turn = Turn::Straight;
  bool bare = false;  // a stretch with no road drawn (a forecourt, a yard)

  // The point `at` metres along the route and `side` metres to its right.
  Frame PointAt(double at, double side) const {
    // Past the end of a curve the route continues straight along the end heading; other kinds are
    // followed along their start heading at whatever distance. The comparison must stay strict:
    // End() asks for PointAt(length, 0), and with >= the two would call each other without end.
    if (kind != PieceKind::Curve || at > length) {
      if (kind == PieceKind::Curve) return End().Moved(at - length, side);
      return start.Moved(at, side);
    }
    const double sgn = angle > 0 ? 1.0 : -1.0;
    const double theta = at / radius;
    // Centre of the turn, then the radial direction of the point from it.
    const double cx = start.x + start.RightX() * radius * sgn;
    const double cz = start.z + start.RightZ() * radius * sgn;
    // The radial direction starts opposite to the centre and swings towards the start's forward
    // direction as theta grows. For a right turn of radius 10 from the origin at yaw 0 the centre
    // is (10, 0); after 90 degrees the direction is (0, 1), so the point is (10, 10) with yaw 90.
    const double rx = -sgn * start.RightX() * std::cos(theta) + start.FwdX() * std::sin(theta);
    const double rz = -sgn * start.RightZ() * std::cos(theta) + start.FwdZ() * std::sin(theta);
    // On a right turn the right-hand side lies nearer the centre, so a positive side shortens the
    // radius; on a left turn it lengthens it. With radius 10 and side 2 the result is 8 or 12.
    const double r = radius - sgn * side;
    return {cx + rx * r, start.y, cz + rz * r, start.yaw + sgn * theta / kDegToRad};
  }
  Frame End() const {
    switch (kind) {
      case PieceKind::Straight:
        return start.Moved(length, 0);
      case PieceKind::Curve: {
        Frame f = PointAt(length, 0);
        // Taken straight from the angle, so the heading passed to the next piece carries no
        // rounding from the arc length.
        f.yaw = start.yaw + angle;
        return f;
      }
      case PieceKind::Junction:
      case PieceKind::TJunction:
        // A junction is a square as long as it is wide. Going straight leaves it at the far edge;
        // turning leaves it at the middle of a side edge. With width 8, a left turn ends 4 m ahead
        // and 4 m to the left, heading 90 degrees further left.
        if (turn == Turn::Straight) return start.Moved(length, 0);
        Frame f = start.Moved(length * 0.5, turn == Turn::Left ? -length * 0.5 : length * 0.5);
        f.yaw = start.yaw + (turn == Turn::Left ? -90 : 90);
        return f;
    }
    return start;
  }
  // Route length of the centre line.
  double RouteLength() const {
    // Computed from radius and angle so it is valid before `length` is filled in: radius 10 and 90
    // degrees give about 15.7 m.
    return kind == PieceKind::Curve ? radius * std::abs(angle) * kDegToRad : length;
  }
};

// Coordinates of the description to the millimetre: hand-made levels are written that way and
// the builder's output reads the same.
double Mm(double v) {
  const double r = std::round(v * 1000.0) / 1000.0;
  // Rounding a tiny negative number yields minus zero, which would be written as "-0"; the
  // comparison replaces it with a plain 0.
  return r == 0 ? 0.0 : r;
}

// Brings a yaw into 0 up to but not including 360: -90 becomes 270. The last test is needed
// because rounding can reach the end of the range: -0.0001 becomes 359.9999, rounds to 360 and
// must come out as 0.
double NormalYaw(double yaw) {
  double y = std::fmod(yaw, 360.0);
  if (y < 0) y += 360.0;
  y = Mm(y);
  return y >= 360.0 ? 0.0 : y;
}

DataValue Vec(double x, double y, double z) {
  return DataValue::Numbers({Mm(x), Mm(y), Mm(z)});
}

// The rotation is left out when the yaw comes to 0 after normalising, so 360 and -360 also give a
// transform with a position alone.
DataValue TransformOf(const Frame& f) {
  DataValue t = DataValue::MakeObject();
  t.Set("position", Vec(f.x, f.y, f.z));
  if (NormalYaw(f.yaw) != 0) t.Set("rotation", DataValue::Numbers({0, NormalYaw(f.yaw), 0}));
  return t;
}

DataValue Component(std::string_view type) {
  DataValue c = DataValue::MakeObject();
  c.Set("type", type);
  return c;
}

DataValue Object(std::string_view name) {
  DataValue o = DataValue::MakeObject();
  o.Set("name", name);
  return o;
}

// Finds the list or creates it on first use, and returns it for adding in place. Components below
// works the same way.
DataValue& Children(DataValue& o) {
  if (DataValue* c = o.Find("children")) return *c;
  return o.Set("children", DataValue::MakeArray());
}

DataValue& Components(DataValue& o) {
  if (DataValue* c = o.Find("components")) return *c;
  return o.Set("components", DataValue::MakeArray());
}

DataValue Override(std::string_view object, std::string_view component, DataValue values) {
  DataValue o = DataValue::MakeObject();
  o.Set("object", object);
  o.Set("component", component);
  o.Set("values", std::move(values));
  return o;
}

DataValue Values(std::initializer_list<std::pair<const char*, DataValue>> kv) {
  DataValue v = DataValue::MakeObject();
  for (const auto& [k, val] : kv) v.Set(k, val);
  return v;
}

// A small generator of our own: the same seed gives the same scenery on every platform.
class SeededRandom {
 public:
  // The seed goes through one step of the generator before use, so seed 0 does not start from
  // state 0. The arithmetic wraps at 64 bits, which is well defined for unsigned numbers.
  explicit SeededRandom(uint64_t seed)
      : _state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
  double Next() {  // [0, 1)
    _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the power 53,
    // so the result stays below 1.
    return static_cast<double>(_state >> 11) / 9007199254740992.0;
  }
  double Range(double lo, double hi) { return lo + (hi - lo) * Next(); }

 private:
  uint64_t _state;
};

// Thrown to skip the rest of one entry once its problem is recorded (validator mode).
struct EntrySkipped {};

// ---- the builder -------------------------------------------------------------------------

class Builder {
 public:
  // Keeps a reference to the course, which must outlive the builder. `collect` selects the mode:
  // true records problems, false throws the first one.
  Builder(const DataValue& course, std::string file, bool collect)
      : _course(course), _file(std::move(file)), _collect(collect) {}

  DataValue Run(const std::string& levelName);
  std::vector<std::string> problems;

 private:
  // Records a problem; outside the validator the first one ends the build.
  void Problem(const std::string& path, const std::string& what) {
    const std::string line = _file + ": " + (path.empty() ? "(root)" : path) + ": " + what;
    if (!_collect) throw ContentError(line);
    problems.push_back(line);
  }
  [[noreturn]] void Fatal(const std::string& path, const std::string& what) {
    // When not collecting, Problem has already left with a ContentError; the throw below is
    // reached only while collecting, and it unwinds to the nearest Entry.
    Problem(path, what);
    throw EntrySkipped{};
  }
  // Runs one entry; a problem inside it skips only that entry.
  void Entry(const std::function<void()>& fn) {
    // Only EntrySkipped is caught. A ContentError passes through, which is what lets Build stop at
    // the first problem even inside an entry.
    try {
      fn();
    } catch (const EntrySkipped&) {
    }
  }

  void Keys(const DataValue& o, const std::string& path,
            std::initializer_list<std::string_view> known);
  double Number(const DataValue& o, std::string_view key, const std::string& path, double def,
                double lo, double hi, bool required = false);
  std::string Text(const DataValue& o, std::string_view key, const std::string& path,
                   std::initializer_list<std::string_view> allowed, std::string def = "");
  const DataValue& Member(const DataValue& o, std::string_view key, const std::string& path);
  double Side(const DataValue& o, const std::string& path);
  Frame Place(const DataValue& o, const std::string& path, double height = 0);
  DataValue PlacedTemplate(std::string_view templateName, std::string_view name, const Frame& f,
                           const DataValue& item, const std::string& path);

  void ReadPieces();
  DataValue Roads();
  DataValue StartMarker();
  DataValue Checkpoints(DataValue& canvas);
  DataValue Bay();
  DataValue Rules(DataValue& canvas);
  void Items(const DataValue& list, const std::string& path, DataValue& out);
  void Item(const DataValue& item, const std::string& path, DataValue& out, int& counter);
  void Scatter(const DataValue& item, const std::string& path, DataValue& out, int& counter);
  DataValue CanvasText(std::string_view name, double fontSize, bool centre);
  DataValue Setting(bool& lamps);
  DataValue Building(const DataValue& item, const std::string& path, const std::string& name);

  bool OnRoad(double x, double z, double margin) const;
  void CheckRouteAndBay();

  const DataValue& _course;
  std::string _file;
  bool _collect;
  std::vector<Piece> _pieces;
  // Used for each piece without a width of its own and for the lane offsets in Side, so it must be
  // read before anything is placed.
  double _width = 7;
  bool _markings = true;
  // Building footprints as the route checks need them: centre, half sizes, yaw.
  struct Footprint {
    Frame at;
    double halfX, halfZ;
    std::string path;
  };
  std::vector<Footprint> _buildings;
  // Set once the bay's place is known; without it the distance check is left out, since there
  // would be nothing to measure from.
  bool _hasBay = false;
  Frame _bay;
};

void Builder::Keys(const DataValue& o, const std::string& path,
                   std::initializer_list<std::string_view> known) {
  // Something other than an object ends the entry, as nothing can be read from it. An unknown
  // field is only recorded, so while collecting the entry's other values are still checked.
  if (!o.IsObject()) Fatal(path, "expects an object, got " + o.Describe());
  for (const DataValue::Member& m : o.members()) {
    if (std::find(known.begin(), known.end(), m.key) != known.end()) continue;
    std::string list;
    for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
    Problem(path, "field \"" + m.key + "\" is unknown (known fields: " + list + ")");
  }
}

// A missing optional value returns `def` as it is, without a range test. A value of the wrong type
// or outside lo to hi, both ends included, ends the entry, so callers may use the result without
// checking it again.
double Builder::Number(const DataValue& o, std::string_view key, const std::string& path,
                       double def, double lo, double hi, bool required) {
  const DataValue* v = o.Find(key);
  if (!v) {
    if (required) Fatal(path, "needs \"" + std::string(key) + "\"");
    return def;
  }
  if (!v->IsNumber())
    Fatal(path, "field \"" + std::string(key) + "\" expects a number, got " + v->Describe());
  const double d = v->AsNumber();
  if (d < lo || d > hi) {
    std::ostringstream range;
    range << lo << " to " << hi;
    Fatal(path,
          "field \"" + std::string(key) + "\" expects " + range.str() + ", got " + v->Describe());
  }
  return d;
}

// An empty `allowed` list accepts whatever text is given. The default is not compared with the
// list, so a caller can pass one outside it and recognise a missing field by it, as ReadPieces
// does for "type".
std::string Builder::Text(const DataValue& o, std::string_view key, const std::string& path,
                          std::initializer_list<std::string_view> allowed, std::string def) {
  const DataValue* v = o.Find(key);
  if (!v) return def;
  std::string list;
  for (std::string_view k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
  if (!v->IsText() ||
      (allowed.size() && std::find(allowed.begin(), allowed.end(), v->AsText()) == allowed.end()))
    Fatal(path, "field \"" + std::string(key) + "\" expects " +
                    (allowed.size() ? "one of " + list : std::string("a text")) + ", got " +
                    v->Describe());
  return v->AsText();
}

const DataValue& Builder::Member(const DataValue& o, std::string_view key,
                                 const std::string& path) {
  const DataValue* v = o.Find(key);
  if (!v) Fatal(path, "needs \"" + std::string(key) + "\"");
  return *v;
}

// Signed metres from the road's middle, positive to the right of travel. The words mean a lane's
// middle, a quarter of the course width: with the usual 7 m, "right" is 1.75 and "left" is -1.75.
// A plain number is taken as it is.
double Builder::Side(const DataValue& o, const std::string& path) {
  const DataValue* v = o.Find("side");
  if (!v) return 0;
  if (v->IsText()) {
    if (v->AsText() == "centre") return 0;
    // The middle of the lane on that side.
    if (v->AsText() == "right") return _width * 0.25;
    if (v->AsText() == "left") return -_width * 0.25;
  }
  if (v->IsNumber()) return v->AsNumber();
  Fatal(path,
        "field \"side\" expects metres to the right, \"left\", \"right\" or \"centre\", got " +
            v->Describe());
}

// Where an entry stands: on a road piece ("piece", "at", "side") or at a course position
// ("position"); "facing" turns it from the road's heading (or from +Z), "height" lifts it.
Frame Builder::Place(const DataValue& o, const std::string& path, double height) {
  Frame f;
  if (const DataValue* piece = o.Find("piece")) {
    if (!piece->IsInteger() || piece->AsInteger() < 1 ||
        piece->AsInteger() > static_cast<int64_t>(_pieces.size()))
      Fatal(path, "field \"piece\" expects a piece number 1 to " + std::to_string(_pieces.size()) +
                      ", got " + piece->Describe());
    const Piece& p = _pieces[static_cast<size_t>(piece->AsInteger() - 1)];
    // On a curve the place may be given as the degrees turned so far ("turned": 45 is the
    // middle of a right angle).
    double at = 0;
    // Degrees turned are converted to metres of arc: 45 degrees on a radius of 10 is about 7.85 m.
    // The limit is the curve's own angle without its sign, so a left curve is also given in
    // positive degrees.
    if (o.Has("turned")) {
      if (p.kind != PieceKind::Curve) Fatal(path, "field \"turned\" belongs to places on a curve");
      at = Number(o, "turned", path, 0, 0, std::abs(p.angle)) * kDegToRad * p.radius;
    } else {
      // Required here: a piece number without a distance does not say where on the piece the entry
      // stands.
      at = Number(o, "at", path, 0, 0, 1e4, true);
    }
    // A straight may be followed past its end (into a car park); a turn may not.
    if (p.kind != PieceKind::Straight && at > p.RouteLength() + 1e-6) {
      std::ostringstream s;
      s << "field \"at\" is past the end of piece " << piece->AsInteger() << " (" << p.RouteLength()
        << " m long)";
      Fatal(path, s.str());
    }
    f = p.PointAt(at, Side(o, path));
  } else if (const DataValue* pos = o.Find("position")) {
    if (!pos->IsArray() || pos->size() != 3 || !(*pos)[0].IsNumber() || !(*pos)[1].IsNumber() ||
        !(*pos)[2].IsNumber())
      Fatal(path, "field \"position\" expects [x, y, z], got " + pos->Describe());
    f = {(*pos)[0].AsNumber(), (*pos)[1].AsNumber(), (*pos)[2].AsNumber(), 0};
  } else {
    Fatal(path, "needs a place: \"piece\" and \"at\", or \"position\"");
  }
  // Added to the road's heading, not replacing it: on a piece heading 90 a facing of 180 gives
  // 270, against the traffic. For a course position the base heading is 0, so the facing is the
  // final yaw.
  f.yaw += Number(o, "facing", path, 0, -360, 360);
  // A course position carries its own height; on a road the entry's kind gives one.
  f.y += Number(o, "height", path, o.Has("position") ? 0 : height, -100, 1000);
  return f;
}

// Builds an instance of a template with the entry's own overrides copied in. The "overrides" key
// exists only when there was at least one, so callers that add their own must create the list if
// it is missing. What they add comes after the entry's.
DataValue Builder::PlacedTemplate(std::string_view templateName, std::string_view name,
                                  const Frame& f, const DataValue& item, const std::string& path) {
  DataValue o = DataValue::MakeObject();
  o.Set("template", templateName);
  o.Set("name", name);
  o.Set("transform", TransformOf(f));
  DataValue overrides = DataValue::MakeArray();
  if (const DataValue* extra = item.Find("overrides")) {
    if (!extra->IsArray()) Fatal(path, "field \"overrides\" expects an array of overrides");
    for (const DataValue& e : extra->items()) overrides.Push(e);
  }
  if (overrides.size()) o.Set("overrides", std::move(overrides));
  return o;
}

// Lays the pieces end to end: `at` holds where the next one begins. A missing or empty list is
// raised outside an Entry, so it leaves this method and makes Run give up on everything that would
// need a route.
void Builder::ReadPieces() {
  const DataValue* list = _course.Find("pieces");
  if (!list || !list->IsArray() || list->size() == 0)
    Fatal("pieces", "a course needs \"pieces\": an array of road pieces in driving order");
  Frame at;
  if (const DataValue* origin = _course.Find("origin")) {
    Entry([&] {
      Keys(*origin, "origin", {"position", "heading"});
      if (origin->Has("position")) at = Place(*origin, "origin");
      // Assigned, not added: the heading of the first piece is given in course terms, and Place
      // has just left yaw at 0.
      at.yaw = Number(*origin, "heading", "origin", 0, -360, 360);
    });
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const DataValue& e = (*list)[i];
    // Counted from 1, like the "piece" numbers that entries use to refer to the pieces.
    const std::string path = "pieces/" + std::to_string(i + 1);
    Piece p;
    p.start = at;
    p.width = _width;
    Entry([&] {
      if (!e.IsObject()) Fatal(path, "expects an object, got " + e.Describe());
      const std::string type =
          Text(e, "type", path, {"straight", "curve", "junction", "tjunction"}, "");
      if (type.empty()) Fatal(path, "needs \"type\": straight, curve, junction or tjunction");
      // Read before the branches because the curve's radius test and the junction's length both
      // use it.
      p.width = Number(e, "width", path, _width, 2, 30);
      if (type == "straight") {
        // The allowed fields differ by type, so they are checked inside each branch; a "radius" on
        // a straight is reported as unknown.
        Keys(e, path, {"type", "width", "length", "bare"});
        p.kind = PieceKind::Straight;
        if (const DataValue* bare = e.Find("bare")) {
          if (!bare->IsBool())
            Fatal(path, "field \"bare\" expects true or false, got " + bare->Describe());
          p.bare = bare->AsBool();
        }
        p.length = Number(e, "length", path, 0, 0.5, 2000, true);
      } else if (type == "curve") {
        Keys(e, path, {"type", "width", "radius", "angle"});
        p.kind = PieceKind::Curve;
        p.radius = Number(e, "radius", path, 0, 1, 2000, true);
        p.angle = Number(e, "angle", path, 0, -180, 180, true);
        if (p.angle == 0) Fatal(path, "field \"angle\" expects a turn other than 0");
        // The inner kerb needs a positive radius with some room left. A 7 m road needs more than
        // 3.8 m: 3.5 for half the road and 0.3 on top.
        if (p.radius <= p.width * 0.5 + 0.3)
          Fatal(path, "field \"radius\" must be larger than half the road's width");
        // PointAt and End use `length` to tell where the arc stops, so it must be filled in before
        // End() is called below.
        p.length = p.RouteLength();
      } else {
        Keys(e, path, {"type", "width", "turn", "arm"});
        p.kind = type == "junction" ? PieceKind::Junction : PieceKind::TJunction;
        const std::string turn = Text(e, "turn", path, {"straight", "left", "right"}, "straight");
        p.turn = turn == "left" ? Turn::Left : turn == "right" ? Turn::Right : Turn::Straight;
        if (p.kind == PieceKind::TJunction && p.turn == Turn::Straight)
          Fatal(path, "a T-junction has no way straight on: \"turn\" expects left or right");
        p.arm = Number(e, "arm", path, 15, 0, 500);
        // The crossing is as long as it is wide; End() relies on this when it uses half the length
        // as the distance to the side edge.
        p.length = p.width;
      }
    });
    // While collecting, a faulty piece is pushed as well, with the values read so far. Otherwise
    // the later pieces would move up one number, and entries naming them would be reported
    // wrongly.
    _pieces.push_back(p);
    at = p.End();
  }
}

// Draws the pieces that ReadPieces has laid out. The objects are numbered like the pieces, so gaps
// in the names appear where a piece is bare.
DataValue Builder::Roads() {
  DataValue roads = Object("Roads");
  DataValue& list = Children(roads);
  const DataValue materials =
      DataValue::MakeArray({Values({{"mainTexture", _markings ? "road" : "asphalt"}}),
                            Values({{"mainTexture", "kerb"}})});
  for (size_t i = 0; i < _pieces.size(); ++i) {
    const Piece& p = _pieces[i];
    // A bare piece draws nothing but remains part of the route: places, traffic paths and the
    // route checks still count it.
    if (p.bare) continue;
    DataValue road = Object("Road " + std::to_string(i + 1));
    DataValue mesh = Component("MeshRenderer");
    if (p.kind == PieceKind::Straight || p.kind == PieceKind::Curve) {
      road.Set("transform", TransformOf(p.start));
      mesh.Set("mesh", p.kind == PieceKind::Straight ? "RoadStraight" : "RoadCurve");
      mesh.Set("materials", materials);
      if (p.kind == PieceKind::Straight) {
        mesh.Set("length", Mm(p.length));
      } else {
        mesh.Set("radius", Mm(p.radius));
        mesh.Set("angle", Mm(p.angle));
      }
      mesh.Set("width", Mm(p.width));
      if (p.kind == PieceKind::Curve) mesh.Set("segments", 24);
      Components(road).Push(std::move(mesh));
    } else {
      // The crossing is a plain square; the side roads it meets are short straights.
      Frame centre = p.start.Moved(p.width * 0.5, 0);
      // The square is raised 4 mm above the road. The arms are its children, so their -0.004
      // brings them back down to road height. Both values survive the rounding to millimetres in
      // TransformOf.
      centre.y += 0.004;
      road.Set("transform", TransformOf(centre));
      mesh.Set("mesh", "Plane");
      mesh.Set("materials", DataValue::MakeArray({Values({{"mainTexture", "asphalt"}})}));
      mesh.Set("size", DataValue::Numbers({Mm(p.width), 1, Mm(p.width)}));
      Components(road).Push(std::move(mesh));
      // Arms in the crossing's own frame: ahead, left, right; the route's exit and entry
      // carry the next and previous pieces.
      struct ArmDef {
        const char* name;
        Turn dir;
      };
      for (const ArmDef& a : {ArmDef{"Arm Ahead", Turn::Straight}, ArmDef{"Arm Left", Turn::Left},
                              ArmDef{"Arm Right", Turn::Right}}) {
        // The route's exit gets no arm, because the next piece lies there. A T-junction also has
        // none ahead. So a crossing driven straight on shows left and right arms, and a T-junction
        // turned left shows only the right one.
        if (a.dir == p.turn || p.arm <= 0) continue;
        if (p.kind == PieceKind::TJunction && a.dir == Turn::Straight) continue;
        const double h = p.width * 0.5;
        // Positions are relative to the crossing's centre and heading: each arm starts at the
        // middle of an edge, half a width out, and points away from the centre.
        Frame local{0, -0.004, 0, 0};
        if (a.dir == Turn::Straight) local = {0, -0.004, h, 0};
        if (a.dir == Turn::Left) local = {-h, -0.004, 0, -90};
        if (a.dir == Turn::Right) local = {h, -0.004, 0, 90};
        DataValue arm = Object(a.name);
        arm.Set("transform", TransformOf(local));
        DataValue am = Component("MeshRenderer");
        am.Set("mesh", "RoadStraight");
        am.Set("materials", materials);
        am.Set("length", Mm(p.arm));
        am.Set("width", Mm(p.width));
        Components(arm).Push(std::move(am));
        Children(road).Push(std::move(arm));
      }
    }
    list.Push(std::move(road));
  }
  return roads;
}

// Places the object that ContentValidator looks for as a direct child of the level, so its name
// must stay "StartPosition".
DataValue Builder::StartMarker() {
  // While collecting, a faulty start leaves this at the origin; the marker is still made and the
  // build goes on.
  Frame f;
  Entry([&] {
    const DataValue& start = Member(_course, "start", "start");
    Keys(start, "start", {"piece", "at", "turned", "side", "position", "facing"});
    // On a road the marker is lifted by 0.05 m, half the height of its box.
    f = Place(start, "start", 0.05);
  });
  DataValue marker = Object("StartPosition");
  marker.Set("transform", TransformOf(f));
  DataValue mesh = Component("MeshRenderer");
  mesh.Set("mesh", "Box");
  mesh.Set("materials",
           DataValue::MakeArray({Values({{"color", DataValue::Numbers({0.2, 0.6, 1})}})}));
  mesh.Set("size", DataValue::Numbers({1.8, 0.1, 4}));
  Components(marker).Push(std::move(mesh));
  return marker;
}

// Makes both kinds of lesson text: with `centre` the white count-down, which begins inactive,
// otherwise an empty yellow instruction. They share one rectangle on the canvas.
DataValue Builder::CanvasText(std::string_view name, double fontSize, bool centre) {
  DataValue t = Object(name);
  // The countdown shows only while the car waits; the wait point turns it on.
  if (centre) t.Set("active", false);
  // Instruction texts and the wait count-down sit in a band just above the driving controls,
  // never over the car.
  DataValue rect = Component("RectTransform");
  rect.Set("anchorMin", DataValue::Numbers({0.5, 1}));
  rect.Set("anchorMax", DataValue::Numbers({0.5, 1}));
  rect.Set("pivot", DataValue::Numbers({0.5, 1}));
  rect.Set("anchoredPosition", DataValue::Numbers({-45, -116}));
  rect.Set("sizeDelta", DataValue::Numbers({440, 80}));
  DataValue text = Component("Text");
  text.Set("text", centre ? "3" : "");
  text.Set("fontSize", fontSize);
  text.Set("fontStyle", "Bold");
  text.Set("color", centre ? DataValue::Numbers({1, 1, 1}) : DataValue::Numbers({1, 0.9, 0.2}));
  text.Set("raycastTarget", false);
  Components(t).Push(std::move(rect));
  Components(t).Push(std::move(text));
  return t;
}

// Creates the checkpoint objects together with the manager that lists them. `canvas` receives the
// count-down text, so it has to be added to the level after this call.
DataValue Builder::Checkpoints(DataValue& canvas) {
  const std::string style =
      Text(_course, "checkpointStyle", "checkpointStyle", {"gate", "arrow"}, "gate");
  DataValue group = Object("Checkpoints");
  // Scene paths of the checkpoints in driving order. Object names and list positions come from the
  // same index, which meets the validator's rule that the number in a name equals its place in the
  // list.
  DataValue paths = DataValue::MakeArray();
  const DataValue* list = _course.Find("checkpoints");
  if (!list || !list->IsArray() || list->size() == 0) {
    Problem("checkpoints", "a course needs \"checkpoints\": an array of places in driving order");
  } else {
    bool countdown = false;
    for (size_t i = 0; i < list->size(); ++i) {
      const std::string path = "checkpoints/" + std::to_string(i + 1);
      const std::string name = "Checkpoint " + std::to_string(i + 1);
      Entry([&] {
        const DataValue& e = (*list)[i];
        Keys(e, path,
             {"piece", "at", "turned", "side", "position", "facing", "height", "kind", "sign",
              "overrides"});
        // The course style is only the default; a single checkpoint can choose another kind.
        const std::string kind = Text(e, "kind", path, {"gate", "arrow", "wait"}, style);
        // Recorded as a problem without ending the entry, so while collecting its place and other
        // fields are checked too.
        if (kind == "wait" && i + 1 == list->size())
          Problem(path,
                  "a wait point cannot be the last checkpoint (the bay follows the last one)");
        // Gates are lifted 1.4 m when placed on a road piece. With a course position this value is
        // ignored, because the position has its own height.
        const Frame f = Place(e, path, kind == "gate" ? 1.4 : 0);
        DataValue cp = PlacedTemplate(kind == "gate"    ? "GateCheckpoint"
                                      : kind == "arrow" ? "ArrowCheckpoint"
                                                        : "WaitPoint",
                                      name, f, e, path);
        if (kind == "arrow" && e.Has("sign")) {
          // The sign above the arrow leans towards the way to go (degrees, positive: left).
          DataValue ov = DataValue::MakeObject();
          ov.Set("object", "Sign");
          ov.Set("transform",
                 Values({{"position", DataValue::Numbers({0, 3.6, 0})},
                         {"rotation",
                          DataValue::Numbers({0, 0, Number(e, "sign", path, 0, -90, 90)})}}));
          // PlacedTemplate adds the list only when the entry brought overrides, so it may be
          // missing here.
          if (!cp.Has("overrides")) cp.Set("overrides", DataValue::MakeArray());
          cp.Find("overrides")->Push(std::move(ov));
        } else if (e.Has("sign")) {
          Problem(path, "field \"sign\" belongs to arrow checkpoints");
        }
        if (kind == "wait") {
          countdown = true;
          if (!cp.Has("overrides")) cp.Set("overrides", DataValue::MakeArray());
          cp.Find("overrides")
              ->Push(Override("", "WaitPoint",
                              Values({{"countdownText", "Lesson Canvas/Countdown"}})));
        }
        Children(group).Push(std::move(cp));
        // Added in the same step as the object, so an entry skipped halfway leaves neither a path
        // without an object nor an object without a path.
        paths.Push("Checkpoints/" + name);
      });
    }
    // One text serves all the wait points: each of them refers to the same "Lesson
    // Canvas/Countdown". A course without a wait point gets none.
    if (countdown) Children(canvas).Push(CanvasText("Countdown", 64, true));
  }
  DataValue manager = Component("CheckpointManager");
  manager.Set("_checkpoints", std::move(paths));
  // Must match the name given in Bay(). Here it is only a path; the bay itself is added to the
  // level after the checkpoints.
  manager.Set("_finalCheckpoint", "Bay");
  manager.Set("_checkpointArrows", style == "arrow");
  // Decided by the course style, not by the kinds in use: an arrow checkpoint in a gate course
  // does not change the manager's settings.
  if (style == "gate") {
    manager.Set("_firstCheckpoint", Values({{"color", DataValue::Numbers({0.15, 0.95, 0.35, 0.42})},
                                            {"emissionColor", DataValue::Numbers({0.1, 0.6, 0.2})},
                                            {"emission", true},
                                            {"blend", "Transparent"}}));
    manager.Set("_secondCheckpoint",
                Values({{"color", DataValue::Numbers({1, 0.85, 0.15, 0.3})},
                        {"emissionColor", DataValue::Numbers({0.5, 0.4, 0.05})},
                        {"emission", true},
                        {"blend", "Transparent"}}));
  }
  Components(group).Push(std::move(manager));
  return group;
}

DataValue Builder::Bay() {
  DataValue bay;
  Entry([&] {
    const DataValue& e = Member(_course, "bay", "bay");
    Keys(e, "bay", {"piece", "at", "turned", "side", "position", "facing", "parking", "overrides"});
    const std::string parking = Text(e, "parking", "bay", {"forward", "reverse"}, "forward");
    _bay = Place(e, "bay");
    // Set before the template is put together, so while collecting a fault in the overrides does
    // not prevent the distance check.
    _hasBay = true;
    bay = PlacedTemplate("ParkingBay", "Bay", _bay, e, "bay");
    if (parking == "reverse") {
      // Backed in: the zone the car's nose must reach lies at the bay's entrance.
      if (!bay.Has("overrides")) bay.Set("overrides", DataValue::MakeArray());
      DataValue& ov = *bay.Find("overrides");
      DataValue front = DataValue::MakeObject();
      front.Set("object", "Front Zone");
      // The zones are moved along the bay's own Z axis: front to -1.8 and rear to +1.8, so the
      // car's nose ends up towards the entrance. These overrides follow the entry's own ones.
      front.Set("transform", Values({{"position", DataValue::Numbers({0, 0.75, -1.8})}}));
      DataValue rear = DataValue::MakeObject();
      rear.Set("object", "Rear Zone");
      rear.Set("transform", Values({{"position", DataValue::Numbers({0, 0.75, 1.8})}}));
      ov.Push(std::move(front));
      ov.Push(std::move(rear));
    }
  });
  // While collecting, a faulty bay is replaced by an empty object of the same name, so the
  // manager's path still has a target.
  if (bay.IsNull()) bay = Object("Bay");
  return bay;
}

// The kind of a rule area follows from which key it has, tried in the order instruction, followed,
// blinker, trafficPath and then the reserved props. The first match decides, and its Keys call
// reports a second kind in the same entry as an unknown field. Instruction entries also add a text
// to `canvas`.
DataValue Builder::Rules(DataValue& canvas) {
  DataValue rules = Object("Rules");
  const DataValue* list = _course.Find("rules");
  if (!list) return rules;
  if (!list->IsArray()) {
    Problem("rules", "expects an array of rule areas");
    return rules;
  }
  // Rule props another part of the game defines: placed by template name with overrides.
  struct Reserved {
    const char* key;
    const char* templateName;
  };
  // A further prop with a place and overrides needs just a row here: its key and the template to
  // use. The "prop" row names no template because the entry's value supplies it.
  static constexpr Reserved kReserved[] = {{"stopSign", "StopSign"},
                                           {"speedLimit", "SpeedLimitSign"},
                                           {"trafficLight", "TrafficLightJunction"},
                                           {"barrier", "GateBarrier"},
                                           {"prop", ""}};
  int instructions = 0;
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string path = "rules/" + std::to_string(i + 1);
    Entry([&] {
      const DataValue& e = (*list)[i];
      if (!e.IsObject()) Fatal(path, "expects an object, got " + e.Describe());
      // A missing name, or one that is not a text, counts as empty, and each branch then makes up
      // a numbered name.
      const std::string name =
          e.Find("name") && e.Find("name")->IsText() ? e.Find("name")->AsText() : "";
      // A trigger area across the road, 3 m deep.
      auto area = [&](const std::string& areaName, const Frame& f, double width) {
        DataValue o = Object(areaName);
        o.Set("transform", TransformOf(f));
        // With its centre at 1.5 m and a height of 3 m, the box reaches from the ground to 3 m up.
        Components(o).Push(Values({{"type", "BoxCollider"},
                                   {"isTrigger", true},
                                   {"center", DataValue::Numbers({0, 1.5, 0})},
                                   {"size", DataValue::Numbers({Mm(width), 3, 3})}}));
        return o;
      };
      if (e.Has("instruction")) {
        Keys(e, path,
             {"instruction", "piece", "at", "turned", "side", "position", "facing", "width",
              "name"});
        const std::string type = Text(e, "instruction", path, {});
        const double width = Number(e, "width", path, 7.6, 0.5, 100);
        // Counts the instructions, not the entries, and ties the area to its text: the second
        // instruction uses "Instruction 2 Text" even when it is the fifth rule.
        const std::string n = std::to_string(++instructions);
        const std::string textName = "Instruction " + n + " Text";
        Children(canvas).Push(CanvasText(textName, 32, false));
        DataValue o = area(name.empty() ? "Instruction " + n : name, Place(e, path), width);
        // The text is referred to by its path, so this prefix must match the canvas name set in
        // Run.
        Components(o).Push(Values({{"type", "Instruction"},
                                   {"_instructionType", type},
                                   {"_instructionText", "Lesson Canvas/" + textName}}));
        Children(rules).Push(std::move(o));
        return;
      }
      if (e.Has("followed")) {
        // Where the last instruction counts as followed: its points are booked on the way out.
        Keys(e, path,
             {"followed", "piece", "at", "turned", "side", "position", "facing", "width", "name"});
        const DataValue& pts = *e.Find("followed");
        if (!pts.IsBool() && !pts.IsInteger())
          Fatal(path,
                "field \"followed\" expects true or the points it pays, got " + pts.Describe());
        DataValue o = area(name.empty() ? "Followed " + std::to_string(i + 1) : name,
                           Place(e, path), Number(e, "width", path, 7.6, 0.5, 100));
        DataValue c = Component("FollowingInstructions");
        // With `true` no points are written and the component keeps its own default.
        if (pts.IsInteger()) c.Set("points", pts);
        Components(o).Push(std::move(c));
        Children(rules).Push(std::move(o));
        return;
      }
      if (e.Has("blinker")) {
        Keys(e, path,
             {"blinker", "piece", "at", "turned", "side", "position", "facing", "overrides",
              "name"});
        const std::string type = Text(e, "blinker", path, {"LeftBlinker", "RightBlinker"});
        DataValue o =
            PlacedTemplate("BlinkerZone", name.empty() ? "Blinker " + std::to_string(i + 1) : name,
                           Place(e, path), e, path);
        if (!o.Has("overrides")) o.Set("overrides", DataValue::MakeArray());
        o.Find("overrides")->Push(Override("", "BlinkerArea", Values({{"_blinkerType", type}})));
        Children(rules).Push(std::move(o));
        return;
      }
      if (e.Has("trafficPath")) {
        Keys(e, path, {"trafficPath", "side", "template", "name", "spacing", "reverse"});
        const DataValue pieces = *e.Find("trafficPath");
        if (!pieces.IsArray() || pieces.size() == 0)
          Fatal(path,
                "field \"trafficPath\" expects the numbers of the pieces it runs along, in order");
        const double side = Side(e, path);
        const double spacing = Number(e, "spacing", path, 5, 0.5, 100);
        DataValue points = DataValue::MakeArray();
        for (const DataValue& pn : pieces.items()) {
          if (!pn.IsInteger() || pn.AsInteger() < 1 ||
              pn.AsInteger() > static_cast<int64_t>(_pieces.size()))
            Fatal(path, "field \"trafficPath\" names no piece " + pn.Describe());
          const Piece& p = _pieces[static_cast<size_t>(pn.AsInteger() - 1)];
          const double len = p.RouteLength();
          // The spacing is an upper limit, reduced so the steps divide the piece evenly. A 12 m
          // piece at 5 m gives ceil(2.4) = 3 steps of 4 m. At least one step is taken, so a short
          // piece still contributes its end.
          const int steps = std::max(1, static_cast<int>(std::ceil(len / spacing)));
          // The end of one piece is the start of the next in the chain, so pieces after the first
          // leave out their first point and do not repeat it.
          for (int s = points.size() ? 1 : 0; s <= steps; ++s) {
            const Frame f = p.PointAt(len * s / steps, side);
            points.Push(Vec(f.x, f.y, f.z));
          }
        }
        // Oncoming traffic runs the pieces backwards.
        if (const DataValue* rev = e.Find("reverse"); rev && rev->IsBool() && rev->AsBool()) {
          DataValue backwards = DataValue::MakeArray();
          // The index is unsigned: testing before the decrement lets the loop handle element 0 and
          // then stop without wrapping round.
          for (size_t k = points.size(); k-- > 0;) backwards.Push(points[k]);
          points = std::move(backwards);
        }
        const std::string tname = Text(e, "template", path, {}, "");
        const std::string oname = name.empty() ? "Traffic Path " + std::to_string(i + 1) : name;
        DataValue o;
        if (tname.empty()) {
          o = Object(oname);
          Components(o).Push(Values({{"type", "WaypointPath"}, {"waypoints", points}}));
        } else {
          // The waypoints are already in course coordinates, so the object stands at the origin
          // with no turn; another place would shift the whole path.
          o = PlacedTemplate(tname, oname, Frame{}, e, path);
          o.Set("overrides", DataValue::MakeArray(
                                 {Override("", "WaypointPath", Values({{"waypoints", points}}))}));
        }
        Children(rules).Push(std::move(o));
        return;
      }
      for (const Reserved& r : kReserved) {
        if (!e.Has(r.key)) continue;
        Keys(e, path,
             {r.key, "piece", "at", "turned", "side", "position", "facing", "height", "template",
              "overrides", "name", "limitObject"});
        // The entry may name another template with "template"; otherwise the row's own is used.
        // For "prop" the next line takes the name from the value itself.
        std::string tname = Text(e, "template", path, {}, r.templateName);
        if (std::string_view(r.key) == "prop") tname = Text(e, "prop", path, {});
        if (tname.empty()) Fatal(path, "needs the name of the template to place");
        DataValue o =
            PlacedTemplate(tname, name.empty() ? tname + " " + std::to_string(i + 1) : name,
                           Place(e, path), e, path);
        if (std::string_view(r.key) == "speedLimit") {
          const DataValue limit = *e.Find("speedLimit");
          if (!limit.IsInteger())
            Fatal(path, "field \"speedLimit\" expects a whole number of km/h, got " +
                            e.Find("speedLimit")->Describe());
          if (limit.AsInteger() < kMinSpeedLimit)
            Fatal(path, "a speed limit under " + std::to_string(kMinSpeedLimit) +
                            " km/h cannot be kept (got " + limit.Describe() + ")");
          if (!o.Has("overrides")) o.Set("overrides", DataValue::MakeArray());
          // "limitObject" names the part of the template that carries the SpeedLimit component.
          // The limit goes in as an override after the entry's own, so the template is shared by
          // signs of different speeds.
          o.Find("overrides")
              ->Push(Override(Text(e, "limitObject", path, {}, ""), "SpeedLimit",
                              Values({{"speedLimit", limit}})));
        }
        Children(rules).Push(std::move(o));
        return;
      }
      Fatal(
          path,
          "names no rule area (instruction, blinker, stopSign, speedLimit, trafficLight, barrier, "
          "trafficPath, prop)");
    });
  }
  return rules;
}

// ---- buildings and the lesson's light ------------------------------------------------------

// A building's style: the template whose walls are sized to the entry, and the facade picture
// the entry's colour tints.
struct BuildingStyle {
  std::string_view name, templateName, facade;
};
// The names here and the list of allowed styles in Building must be kept the same: a style allowed
// there without a row here would be drawn as the first row, "block".
constexpr BuildingStyle kBuildingStyles[] = {
    {"block", "Building", "windows"},
    {"office", "BuildingOffice", "officeGlass"},
    {"house", "BuildingHouse", "brickWindows"},
    {"shop", "BuildingShop", "windows"},
};

// An override that moves one part of a template, in the template's own frame. It is not related to
// Frame::Moved.
DataValue Moved(std::string_view object, const DataValue& position) {
  DataValue o = DataValue::MakeObject();
  o.Set("object", object);
  o.Set("transform", Values({{"position", position}}));
  return o;
}

// Sizes a template to the entry: walls, collider and roof parts are set through overrides worked
// out from width, height and depth. The footprint is remembered for CheckRouteAndBay. The caller
// has already made sure that "building" is present.
DataValue Builder::Building(const DataValue& item, const std::string& path,
                            const std::string& name) {
  Keys(item, path,
       {"building", "style", "color", "piece", "at", "turned", "side", "position", "facing",
        "name"});
  const DataValue* size = item.Find("building");
  if (!size->IsArray() || size->size() != 3 || !(*size)[0].IsNumber() || !(*size)[1].IsNumber() ||
      !(*size)[2].IsNumber() || (*size)[0].AsNumber() <= 0 || (*size)[1].AsNumber() <= 0 ||
      (*size)[2].AsNumber() <= 0)
    Fatal(path,
          "field \"building\" expects its size [width, height, depth] in metres, each above 0");
  const std::string styleName =
      Text(item, "style", path, {"block", "office", "house", "shop"}, "block");
  const BuildingStyle* style = &kBuildingStyles[0];
  for (const BuildingStyle& s : kBuildingStyles)
    if (s.name == styleName) style = &s;
  const double w = (*size)[0].AsNumber(), h = (*size)[1].AsNumber(), d = (*size)[2].AsNumber();
  Frame f = Place(item, path);
  // The walls are centred on the object's origin, while the entry gives the ground point. Lifting
  // by half the height puts their foot on the ground; the offsets below are measured from this
  // centre, so h * 0.5 is the top of the walls.
  f.y += h * 0.5;
  _buildings.push_back({f, w * 0.5, d * 0.5, path});
  DataValue o = PlacedTemplate(style->templateName, name, f, DataValue::MakeObject(), path);
  DataValue material = Values({{"mainTexture", style->facade}});
  if (const DataValue* c = item.Find("color")) material.Set("color", *c);
  DataValue ov = DataValue::MakeArray();
  // Mesh and collider receive the same size; if only one were changed, the car would hit air or
  // drive into the walls.
  ov.Push(
      Override("", "MeshRenderer",
               Values({{"size", Vec(w, h, d)}, {"materials", DataValue::MakeArray({material})}})));
  ov.Push(Override("", "BoxCollider", Values({{"size", Vec(w, h, d)}})));
  if (style->name == "house") {
    // A gable: a square beam turned 45 degrees along the depth, its lower half inside the
    // walls; 30 cm of eaves either side.
    const double side = (w + 0.6) / std::sqrt(2.0);
    // Turned by 45 degrees, the beam is as wide as its diagonal. For w = 8 the side is 8.6 /
    // 1.414, about 6.08, and the diagonal is 8.6: the walls plus 0.3 m at each side.
    ov.Push(Moved("Roof", Vec(0, h * 0.5, 0)));
    ov.Push(Override("Roof", "MeshRenderer", Values({{"size", Vec(side, side, d + 0.4)}})));
    // At a quarter of the width from the ridge the slope is w * 0.25 + 0.3 above the walls, so the
    // chimney's centre is 0.4 m above the roof surface there at each width.
    ov.Push(Moved("Chimney", Vec(w * 0.25, h * 0.5 + w * 0.25 + 0.7, d * 0.2)));
  } else {
    // The slab is 0.2 m thick, so a centre 0.1 m above the walls makes it rest on them. It
    // overhangs by 0.15 m on each side.
    ov.Push(Moved("Roof", Vec(0, h * 0.5 + 0.1, 0)));
    ov.Push(Override("Roof", "MeshRenderer", Values({{"size", Vec(w + 0.3, 0.2, d + 0.3)}})));
  }
  if (style->name == "office") ov.Push(Moved("Plant", Vec(w * 0.15, h * 0.5 + 0.9, d * 0.1)));
  if (style->name == "shop") {
    // The shop floor: at most 3 m of glass and door, the awning over its front (-Z).
    const double floor = std::min(3.0, h);
    // The centre is chosen so the front stands on the ground: with h = 6 the floor is 3 m high and
    // runs from -3 to 0 around the building's centre. The extra 0.08 m brings it 4 cm out of the
    // walls on each side, so it is not hidden in them.
    ov.Push(Moved("Shopfront", Vec(0, -h * 0.5 + floor * 0.5, 0)));
    ov.Push(
        Override("Shopfront", "MeshRenderer", Values({{"size", Vec(w + 0.08, floor, d + 0.08)}})));
    // With a depth of 1.4 m this centre makes the awning start 5 cm inside the front wall and
    // reach 1.35 m out from it.
    ov.Push(Moved("Awning", Vec(0, -h * 0.5 + floor, -(d * 0.5 + 0.65))));
    ov.Push(Override("Awning", "MeshRenderer", Values({{"size", Vec(w * 0.9, 0.1, 1.4)}})));
  }
  o.Set("overrides", std::move(ov));
  return o;
}

// The light of a lesson: a preset by name, or an object of a preset and the RenderSettings
// values that differ from it. The day preset is the driving scene's own light.
struct SettingPreset {
  // `values` are RenderSettings fields: a single number is written as a plain value, several as an
  // array. `lamps` tells whether the street lamps shine unless the course says otherwise.
  std::string_view name;
  std::vector<std::pair<const char*, std::vector<double>>> values;
  bool lamps;
};
const std::vector<SettingPreset>& SettingPresets() {
  static const std::vector<SettingPreset> presets = {
      {"day", {{"sunRotation", {42, -35, 0}}, {"fogStart", {45}}, {"fogEnd", {200}}}, false},
      {"morning",
       {{"sunRotation", {24, 70, 0}},
        {"sunColor", {1, 0.86, 0.7}},
        {"sunIntensity", {0.8}},
        {"ambientSky", {0.55, 0.58, 0.66}},
        {"ambientGround", {0.38, 0.34, 0.3}},
        {"skyTop", {0.36, 0.55, 0.8}},
        {"skyHorizon", {0.93, 0.86, 0.78}},
        {"fogColor", {0.93, 0.86, 0.78}},
        {"fogStart", {40}},
        {"fogEnd", {190}}},
       false},
      {"overcast",
       {{"sunRotation", {55, -20, 0}},
        {"sunColor", {0.9, 0.92, 0.95}},
        {"sunIntensity", {0.4}},
        {"ambientSky", {0.7, 0.72, 0.76}},
        {"ambientGround", {0.42, 0.41, 0.4}},
        {"skyTop", {0.55, 0.6, 0.66}},
        {"skyHorizon", {0.78, 0.8, 0.82}},
        {"fogColor", {0.78, 0.8, 0.82}},
        {"fogStart", {35}},
        {"fogEnd", {170}},
        {"shadowStrength", {0.35}}},
       false},
      {"evening",
       {{"sunRotation", {20, -110, 0}},
        {"sunColor", {1, 0.74, 0.48}},
        {"sunIntensity", {0.9}},
        {"ambientSky", {0.5, 0.5, 0.62}},
        {"ambientGround", {0.38, 0.3, 0.26}},
        {"skyTop", {0.26, 0.4, 0.7}},
        {"skyHorizon", {0.98, 0.76, 0.54}},
        {"fogColor", {0.98, 0.76, 0.54}},
        {"fogStart", {45}},
        {"fogEnd", {200}}},
       false},
      {"dusk",
       {{"sunRotation", {8, -120, 0}},
        {"sunColor", {1, 0.55, 0.35}},
        {"sunIntensity", {0.35}},
        {"ambientSky", {0.26, 0.28, 0.42}},
        {"ambientGround", {0.14, 0.12, 0.14}},
        {"skyTop", {0.07, 0.09, 0.25}},
        {"skyHorizon", {0.62, 0.36, 0.32}},
        {"fogColor", {0.42, 0.28, 0.3}},
        {"fogStart", {30}},
        {"fogEnd", {160}},
        {"shadowStrength", {0.45}}},
       true},
  };
  return presets;
}

// Starts from a preset and lets the object form replace single values. Without a "setting" it
// returns a null value and leaves `lamps` alone; Run then adds no Setting object.
DataValue Builder::Setting(bool& lamps) {
  const DataValue* v = _course.Find("setting");
  if (!v) return DataValue();
  const std::string path = "setting";
  std::string presetName = "day";
  if (v->IsText())
    presetName = v->AsText();
  else if (v->IsObject())
    presetName = Text(*v, "preset", path, {}, "day");
  else
    Fatal(path, "expects a preset name or an object of light values, got " + v->Describe());
  const SettingPreset* preset = nullptr;
  std::string names;
  for (const SettingPreset& p : SettingPresets()) {
    names += (names.empty() ? "" : ", ") + std::string(p.name);
    if (p.name == presetName) preset = &p;
  }
  if (!preset) Fatal(path, "\"" + presetName + "\" is no setting (known: " + names + ")");
  DataValue settings = Component("RenderSettings");
  for (const auto& [key, numbers] : preset->values) {
    if (numbers.size() == 1) {
      settings.Set(key, numbers[0]);
      continue;
    }
    DataValue list = DataValue::MakeArray();
    for (double n : numbers) list.Push(n);
    settings.Set(key, std::move(list));
  }
  // Taken before the entry's own values are read, so a "lamps" in the course replaces the preset's
  // choice.
  lamps = preset->lamps;
  if (v->IsObject()) {
    Keys(*v, path,
         {"preset", "lamps", "sunRotation", "sunColor", "sunIntensity", "ambientSky",
          "ambientGround", "skyTop", "skyHorizon", "fog", "fogColor", "fogStart", "fogEnd",
          "shadowStrength", "shadowDistance"});
    for (const DataValue::Member& m : v->members()) {
      const std::string& key = m.key;
      const DataValue& value = m.value;
      if (key == "preset") continue;
      // While collecting, Keys only records an unknown field, so it still turns up in this loop
      // and has to be passed over. A new field must be added to both lists: present only in the
      // first, it would be accepted and then ignored.
      constexpr std::string_view kValues[] = {
          "lamps",         "sunRotation", "sunColor",       "sunIntensity",  "ambientSky",
          "ambientGround", "skyTop",      "skyHorizon",     "fog",           "fogColor",
          "fogStart",      "fogEnd",      "shadowStrength", "shadowDistance"};
      if (std::find(std::begin(kValues), std::end(kValues), key) == std::end(kValues))
        continue;  // reported above
      if (key == "lamps" || key == "fog") {
        if (!value.IsBool())
          Fatal(path, "field \"" + key + "\" expects true or false, got " + value.Describe());
        if (key == "lamps")
          lamps = value.AsBool();
        else
          settings.Set(key, value);
        continue;
      }
      // Colours are recognised by their names: containing "Color", or starting with "ambient" or
      // "sky". A new colour field has to follow this pattern, or it will be read as a single
      // number below.
      if (key == "sunRotation" || key.find("Color") != std::string::npos ||
          key.starts_with("ambient") || key.starts_with("sky")) {
        const bool angles = key == "sunRotation";
        bool ok = value.IsArray() && value.size() == 3;
        // The loop condition includes `ok`, so nothing is indexed unless the value is an array of
        // three, and the loop stops at the first bad number. Angles skip the 0 to 1 limit.
        for (size_t i = 0; ok && i < 3; ++i)
          ok = value[i].IsNumber() &&
               (angles || (value[i].AsNumber() >= 0 && value[i].AsNumber() <= 1));
        if (!ok)
          Fatal(path, "field \"" + key + "\" expects " +
                          (angles ? std::string("[pitch, yaw, roll] in degrees")
                                  : std::string("[r, g, b], each 0 to 1")) +
                          ", got " + value.Describe());
        settings.Set(key, value);
        continue;
      }
      // What remains are the single numbers: shadow strength up to 1, sun intensity up to 4, and
      // the distances up to 5000.
      const double hi = key == "shadowStrength" ? 1 : key == "sunIntensity" ? 4 : 5000;
      settings.Set(key, Number(*v, key, path, 0, 0, hi));
    }
    // Compared after preset and entry are merged, because a course may change only one end.
    // {"fogStart": 250} on the day preset meets its fogEnd of 200 and is refused.
    const double start = settings.Find("fogStart") ? settings.Find("fogStart")->AsNumber() : 60;
    const double end = settings.Find("fogEnd") ? settings.Find("fogEnd")->AsNumber() : 400;
    if (end <= start) Fatal(path, "\"fogEnd\" must lie beyond \"fogStart\"");
  }
  DataValue o = Object("Setting");
  Components(o).Push(std::move(settings));
  return o;
}

// At dusk the street lamps shine: their heads glow and light a pool on the ground below.
void LightLamps(DataValue& o) {
  // Goes through the object and all its descendants and changes instances of the "StreetLamp"
  // template. The lamp overrides are added last, after those the entry brought.
  if (const DataValue* t = o.Find("template"); t && t->IsText() && t->AsText() == "StreetLamp") {
    DataValue* list = o.Find("overrides");
    if (!list) list = &o.Set("overrides", DataValue::MakeArray());
    DataValue glow = DataValue::MakeObject();
    glow.Set("object", "Glow");
    glow.Set("active", true);
    list->Push(std::move(glow));
    list->Push(Override(
        "Head", "MeshRenderer",
        Values({{"materials", DataValue::MakeArray(
                                  {Values({{"color", DataValue::Numbers({1, 0.95, 0.8})},
                                           {"emissionColor", DataValue::Numbers({1, 0.86, 0.56})},
                                           {"emission", true}})})}})));
  }
  // The children are visited as constants, so each is copied, lit and collected in a new list that
  // then replaces the old one.
  if (const DataValue* children = o.Find("children")) {
    DataValue lit = DataValue::MakeArray();
    for (const DataValue& c : children->items()) {
      DataValue copy = c;
      LightLamps(copy);
      lit.Push(std::move(copy));
    }
    o.Set("children", std::move(lit));
  }
}

// Handles the "surfaces" and "scenery" lists alike. Each list has its own counter, shared by its
// entries, so made-up names do not repeat a number within a list.
void Builder::Items(const DataValue& list, const std::string& path, DataValue& out) {
  if (!list.IsArray()) {
    Problem(path, "expects an array");
    return;
  }
  int counter = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string p = path + "/" + std::to_string(i + 1);
    Entry([&] { Item(list[i], p, out, counter); });
  }
}

// Adds what one entry describes to `out`. The first known key decides the kind, in the order
// tested below; a row calls this method again for each copy.
void Builder::Item(const DataValue& item, const std::string& path, DataValue& out, int& counter) {
  if (!item.IsObject()) Fatal(path, "expects an object, got " + item.Describe());
  // Making up a name advances the counter, while a given name leaves it alone. A tree without a
  // name followed by a parked car without one become number 1 and number 2.
  auto nameOf = [&](const std::string& base) {
    const DataValue* n = item.Find("name");
    return n && n->IsText() ? n->AsText() : base + " " + std::to_string(++counter);
  };
  // A raw scene object is passed on unchanged, and its contents are not checked here.
  if (const DataValue* raw = item.Find("object")) {
    Keys(item, path, {"object"});
    if (!raw->IsObject()) Fatal(path, "field \"object\" expects an object in the scene format");
    Children(out).Push(*raw);
    return;
  }
  if (item.Has("row")) {
    Keys(item, path, {"row", "count", "step"});
    const DataValue proto = *item.Find("row");
    if (!proto.IsObject()) Fatal(path, "field \"row\" expects the entry to repeat");
    const int count = static_cast<int>(Number(item, "count", path, 0, 1, 1000, true));
    const DataValue& step = Member(item, "step", path);
    if (!step.IsArray() || step.size() != 3 || !step[0].IsNumber() || !step[1].IsNumber() ||
        !step[2].IsNumber())
      Fatal(path, "field \"step\" expects [x, y, z]");
    // The place of the prototype is worked out once, with road piece, side, facing and height
    // already included; the copies are then set out from it in course coordinates.
    const Frame first = Place(proto, path + "/row");
    for (int k = 0; k < count; ++k) {
      DataValue copy = proto;
      // The old place has to go, since Place prefers "piece" to "position", and a "height" left in
      // would be added a second time to the y it is already part of.
      copy.Erase("piece");
      copy.Erase("at");
      copy.Erase("side");
      copy.Erase("height");
      // Each copy is computed from the first one, not from its neighbour, so rounding does not add
      // up. From x = 0 with a step of 3, three copies stand at 0, 3 and 6.
      copy.Set("position", Vec(first.x + step[0].AsNumber() * k, first.y + step[1].AsNumber() * k,
                               first.z + step[2].AsNumber() * k));
      // For a course position the facing is the final yaw, so the road's heading is carried over
      // here. NormalYaw keeps it within the -360 to 360 that Place accepts.
      copy.Set("facing", NormalYaw(first.yaw));
      Item(copy, path + "/row", out, counter);
    }
    return;
  }
  if (item.Has("scatter")) {
    Scatter(item, path, out, counter);
    return;
  }
  if (item.Has("building")) {
    Children(out).Push(Building(item, path, nameOf("Building")));
    return;
  }
  if (const DataValue* size = item.Find("carPark")) {
    Keys(item, path, {"carPark", "piece", "at", "turned", "side", "position", "facing", "name"});
    if (!size->IsArray() || size->size() != 2 || !(*size)[0].IsNumber() || !(*size)[1].IsNumber() ||
        (*size)[0].AsNumber() <= 0 || (*size)[1].AsNumber() <= 0)
      Fatal(path, "field \"carPark\" expects its size [width, depth] in metres, each above 0");
    DataValue o =
        Object(item.Find("name") && item.Find("name")->IsText() ? item.Find("name")->AsText()
                                                                : "Car Park");
    // Lifted 12 mm above road level when placed on a piece; with a course position the height
    // comes from the position alone.
    o.Set("transform", TransformOf(Place(item, path, 0.012)));
    Components(o).Push(
        Values({{"type", "MeshRenderer"},
                {"mesh", "Plane"},
                {"materials", DataValue::MakeArray({Values({{"mainTexture", "asphalt"}})})},
                {"size", DataValue::Numbers({(*size)[0].AsNumber(), 1, (*size)[1].AsNumber()})},
                {"tile", 6}}));
    Children(out).Push(std::move(o));
    return;
  }
  if (const DataValue* color = item.Find("parkedCar")) {
    Keys(item, path, {"parkedCar", "piece", "at", "turned", "side", "position", "facing", "name"});
    DataValue o = PlacedTemplate("ParkedCar", nameOf("Parked Car"), Place(item, path),
                                 DataValue::MakeObject(), path);
    // The value of "parkedCar" is the paint: it becomes the colour of the template's "Body".
    // Overrides are not among the entry's allowed fields, so setting the list here loses nothing.
    o.Set("overrides",
          DataValue::MakeArray({Override(
              "Body", "MeshRenderer",
              Values({{"materials", DataValue::MakeArray({Values({{"color", *color}})})}}))}));
    Children(out).Push(std::move(o));
    return;
  }
  if (item.Has("template")) {
    Keys(item, path,
         {"template", "piece", "at", "turned", "side", "position", "facing", "height", "overrides",
          "name"});
    const std::string tname = Text(item, "template", path, {});
    Children(out).Push(PlacedTemplate(tname, nameOf(tname), Place(item, path), item, path));
    return;
  }
  Fatal(path, "names nothing to place (object, template, building, parkedCar, row, scatter)");
}

// Samples each piece's centre line at 1 m steps and compares the distance with half that piece's
// width plus the margin: 6.5 m for a 7 m road with 3 m of clearance. Bare pieces count as road as
// well.
bool Builder::OnRoad(double x, double z, double margin) const {
  for (const Piece& p : _pieces) {
    const double len = p.RouteLength();
    for (double s = 0; s <= len + 1e-6; s += 1.0) {
      const Frame f = p.PointAt(std::min(s, len), 0);
      if (std::hypot(f.x - x, f.z - z) < p.width * 0.5 + margin) return true;
    }
  }
  return false;
}

// Scenery strewn beside the route: the same seed always gives the same places, and nothing
// lands on a road.
void Builder::Scatter(const DataValue& item, const std::string& path, DataValue& out,
                      int& counter) {
  Keys(item, path, {"scatter", "seed", "count", "pieces", "distance", "overrides"});
  const std::string tname = Text(item, "scatter", path, {});
  const int count = static_cast<int>(Number(item, "count", path, 0, 1, 1000, true));
  SeededRandom random(static_cast<uint64_t>(Number(item, "seed", path, 1, 0, 4e9)));
  // Distances from the middle of the road, used when the entry gives none.
  double near = 8, far = 20;
  if (const DataValue* d = item.Find("distance")) {
    if (!d->IsArray() || d->size() != 2 || !(*d)[0].IsNumber() || !(*d)[1].IsNumber() ||
        (*d)[0].AsNumber() < 0 || (*d)[1].AsNumber() < (*d)[0].AsNumber())
      Fatal(path, "field \"distance\" expects [nearest, farthest] metres from the road's middle");
    near = (*d)[0].AsNumber();
    far = (*d)[1].AsNumber();
  }
  std::vector<size_t> pieces;
  if (const DataValue* list = item.Find("pieces")) {
    if (!list->IsArray()) Fatal(path, "field \"pieces\" expects piece numbers");
    for (const DataValue& n : list->items()) {
      if (!n.IsInteger() || n.AsInteger() < 1 ||
          n.AsInteger() > static_cast<int64_t>(_pieces.size()))
        Fatal(path, "field \"pieces\" names no piece " + n.Describe());
      pieces.push_back(static_cast<size_t>(n.AsInteger() - 1));
    }
  } else {
    for (size_t i = 0; i < _pieces.size(); ++i) pieces.push_back(i);
  }
  int placed = 0;
  // The number of attempts is limited to twenty for each object wanted. Where the roads leave
  // little room, the result is fewer objects instead of an endless search: 10 wanted means at most
  // 200 tries.
  for (int attempt = 0; placed < count && attempt < count * 20; ++attempt) {
    const Piece& p =
        _pieces[pieces[static_cast<size_t>(random.Next() * static_cast<double>(pieces.size()))]];
    const double at = random.Range(0, p.RouteLength());
    const double side = random.Range(near, far) * (random.Next() < 0.5 ? -1 : 1);
    Frame f = p.PointAt(at, side);
    // A rejected spot has already used up its random numbers, so changing a road can move the
    // scenery placed after it even with the same seed.
    if (OnRoad(f.x, f.z, kScatterClearance)) continue;
    f.yaw = random.Range(0, 360);
    Children(out).Push(
        PlacedTemplate(tname, tname + " " + std::to_string(++counter), f, item, path));
    placed++;
  }
}

// Checks that need the whole course: buildings standing on the route, and a bay out of reach of
// it. Both sample the centre line every half metre.
void Builder::CheckRouteAndBay() {
  for (const Footprint& b : _buildings) {
    bool hit = false;
    for (size_t i = 0; i < _pieces.size() && !hit; ++i) {
      const Piece& p = _pieces[i];
      const double len = p.RouteLength();
      for (double s = 0; s <= len + 1e-6 && !hit; s += 0.5) {
        const Frame f = p.PointAt(std::min(s, len), 0);
        // The road's centre in the building's frame, against its footprint grown by half the road.
        const double dx = f.x - b.at.x, dz = f.z - b.at.z;
        // Projects the offset onto the building's own right and forward axes, so a turned building
        // is compared as an upright rectangle. A building 10 m wide beside a 7 m road is hit when
        // the centre line comes within 8.5 m sideways and the depth test holds too.
        const double lx = dx * b.at.RightX() + dz * b.at.RightZ();
        const double lz = dx * b.at.FwdX() + dz * b.at.FwdZ();
        if (std::abs(lx) < b.halfX + p.width * 0.5 && std::abs(lz) < b.halfZ + p.width * 0.5) {
          // Ends both loops, so a building is reported once, with the first piece that touches it.
          hit = true;
          Problem(b.path,
                  "the route runs through this building (piece " + std::to_string(i + 1) + ")");
        }
      }
    }
  }
  if (!_hasBay) return;
  double nearest = 1e18;
  for (const Piece& p : _pieces) {
    const double len = p.RouteLength();
    for (double s = 0; s <= len + 1e-6; s += 0.5) {
      const Frame f = p.PointAt(std::min(s, len), 0);
      nearest = std::min(nearest, std::hypot(f.x - _bay.x, f.z - _bay.z));
    }
  }
  // Measured from the sampled centre line of the nearest piece, whichever it is; the bay does not
  // have to follow the last piece.
  if (nearest > kBayReach) {
    std::ostringstream s;
    s << "the bay is " << std::round(nearest)
      << " m from the route; it cannot be driven to (at most " << kBayReach << " m)";
    Problem("bay", s.str());
  }
}

// Runs the steps in an order they depend on: width, pieces, what is placed on them, light, and the
// route check at the end. Top-level values are read in entries of their own, so while collecting a
// bad target time does not hide a bad bay.
DataValue Builder::Run(const std::string& levelName) {
  if (!_course.IsObject()) Fatal("", "a course file expects a JSON object");
  Keys(_course, "",
       {"targetTime", "points", "width", "markings", "origin", "ground", "pieces", "start",
        "checkpointStyle", "checkpoints", "bay", "rules", "surfaces", "scenery", "setting"});
  DataValue level = Object(levelName);
  Entry([&] {
    const std::string time = Text(_course, "targetTime", "targetTime", {}, "");
    if (time.empty()) Fatal("targetTime", "a course needs \"targetTime\" (\"00:01:30\")");
    if (!DurationParser::Parse(time))
      Fatal("targetTime", "\"" + time + "\" is not a time (expects \"hh:mm:ss\", as \"00:01:30\")");
    const double points = Number(_course, "points", "points", 0, 0, 100000, true);
    Components(level).Push(Values(
        {{"type", "LevelController"}, {"points", static_cast<int64_t>(points)}, {"time", time}}));
  });
  // Must come before ReadPieces, which gives this width to the pieces. If the value is faulty
  // while collecting, the 7 m default stays.
  Entry([&] { _width = Number(_course, "width", "width", 7, 2, 30); });
  if (const DataValue* m = _course.Find("markings")) {
    if (!m->IsBool()) Problem("markings", "expects true or false, got " + m->Describe());
    // A value that is not a boolean counts as true, so the build can go on while collecting.
    _markings = !m->IsBool() || m->AsBool();
  }
  // Faults in single pieces are dealt with inside ReadPieces. Only a missing or empty list arrives
  // here, and with no route there is nothing to place the rest on.
  try {
    ReadPieces();
  } catch (const EntrySkipped&) {
    return level;
  }
  // The grass under it all.
  Entry([&] {
    const DataValue* g = _course.Find("ground");
    if (!g) return;
    Keys(*g, "ground", {"position", "size"});
    const Frame f = Place(*g, "ground");
    const double size = Number(*g, "size", "ground", 300, 1, 5000);
    DataValue ground = Object("Ground");
    ground.Set("transform", TransformOf(f));
    Components(ground).Push(
        Values({{"type", "MeshRenderer"},
                {"mesh", "Plane"},
                {"materials", DataValue::MakeArray({Values({{"mainTexture", "grass"}})})},
                {"size", DataValue::Numbers({Mm(size), 1, Mm(size)})},
                {"tile", 10}}));
    Children(level).Push(std::move(ground));
  });
  Children(level).Push(StartMarker());
  Children(level).Push(Roads());
  DataValue surfaces = Object("Surfaces");
  if (const DataValue* list = _course.Find("surfaces")) Items(*list, "surfaces", surfaces);
  Children(level).Push(std::move(surfaces));
  // Kept aside until Checkpoints and Rules have put their texts into it, and only then moved into
  // the level. Its name is part of the text paths those two write.
  DataValue canvas = Object("Lesson Canvas");
  Components(canvas).Push(Values({{"type", "Canvas"}, {"sortOrder", 1}}));
  Children(level).Push(Checkpoints(canvas));
  Children(level).Push(Bay());
  DataValue rules = Rules(canvas);
  Children(level).Push(std::move(canvas));
  Children(level).Push(std::move(rules));
  DataValue scenery = Object("Scenery");
  if (const DataValue* list = _course.Find("scenery")) Items(*list, "scenery", scenery);
  Children(level).Push(std::move(scenery));
  Entry([&] {
    bool lamps = false;
    DataValue setting = Setting(lamps);
    if (setting.IsNull()) return;
    Children(level).Push(std::move(setting));
    // Comes after everything else has been added, because it can only light lamps that are already
    // in the level, those from surfaces, rules and scenery included.
    if (lamps) LightLamps(level);
  });
  // Needs the bay and the footprints gathered above, so it stays last. In Build mode its first
  // finding throws and no level is returned.
  CheckRouteAndBay();
  return level;
}

}  // namespace

DataValue CourseBuilder::Build(const DataValue& course, const std::string& file,
                               const std::string& levelName) {
  Builder b(course, file, false);
  try {
    return b.Run(levelName);
  } catch (const EntrySkipped&) {
    // Problem throws a ContentError by itself in this mode; the conversion keeps the internal
    // EntrySkipped from reaching callers, which handle ContentError.
    throw ContentError(file + ": the course cannot be built");
  }
}

// Does a complete build and drops the result, so the problems found are those that Build would
// meet. If a skip escapes from Run, the problems recorded up to then are still returned.
std::vector<std::string> CourseBuilder::Check(const DataValue& course, const std::string& file) {
  Builder b(course, file, true);
  try {
    b.Run("Check");
  } catch (const EntrySkipped&) {
  }
  return b.problems;
}

// The result is empty when no content root has the course, which BuildNamed turns into an error.
std::string CourseBuilder::FileOf(const std::string& courseName) {
  return SceneManager::FindContentFile("courses", courseName);
}

DataValue CourseBuilder::BuildNamed(const std::string& courseName, const std::string& levelName) {
  const std::string file = FileOf(courseName);
  if (file.empty())
    throw ContentError("courses/" + courseName + ".json: not found in any content folder");
  return Build(DataFile::Read(file), file, levelName);
}

}  // namespace pl
