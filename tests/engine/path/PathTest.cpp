// The path-following platform: arc-length placement on smooth and straight paths, open and
// closed; the movement tween's durations, jumps and cycles; and the follower's speed, pause,
// resume, looping and facing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/Math.h"
#include "engine/path/PathFollower.h"
#include "engine/path/Tween.h"
#include "engine/path/WaypointPath.h"
#include "support/World.h"

namespace pl {
namespace {

// A circle of radius 20 through 12 waypoints (every 30 degrees), centred at (100, 0, 0).
std::string CircleWaypoints() {
  // Builds the inside of a JSON array, without the outer brackets. The first entry is
  // "[120.000000, 0, 0.000000]", and each later one brings its own leading comma.
  std::string pts;
  for (int i = 0; i < 12; ++i) {
    const float a = static_cast<float>(i) * 30.0f * math::kDeg2Rad;
    pts += (i ? ", [" : "[") + std::to_string(100 + 20 * std::cos(a)) + ", 0, " +
           std::to_string(20 * std::sin(a)) + "]";
  }
  return pts;
}

// Loads one scene with a closed smooth circle, an open straight road and a car that follows the
// circle. The tests read the paths directly or step the world and watch the car.
class Paths : public test::World {
 protected:
  // The text in followerFields is pasted into the car's JSON right after a comma, so it must hold
  // at least one field and no trailing comma.
  void LoadPaths(const std::string& followerFields = R"("speed": 10)") {
    Load(R"({"objects": [
      {"name": "Circle", "components": [{"type": "WaypointPath", "closed": true,
        "samplesPerSegment": 24, "waypoints": [)" +
         CircleWaypoints() + R"(]}]},
      {"name": "Road", "transform": {"position": [0, 0, 50], "rotation": [0, 90, 0]},
       "components": [{"type": "WaypointPath", "smooth": false,
        "waypoints": [[0, 0, 0], [0, 0, 30], [40, 0, 30]]}]},
      {"name": "Car", "components": [{"type": "PathFollower", "path": "Circle", )" +
         followerFields + R"(}]}
    ]})");
    // The scene owns these components. The pointers are fetched again on each load, since the
    // earlier ones refer to the previous scene.
    circle = Obj("Circle").GetComponent<WaypointPath>();
    road = Obj("Road").GetComponent<WaypointPath>();
    car = Obj("Car").GetComponent<PathFollower>();
  }
  // One physics step per frame.
  void Steps(int n) { Step(n, 0.02f); }

  WaypointPath* circle = nullptr;
  WaypointPath* road = nullptr;
  PathFollower* car = nullptr;
};

TEST_F(Paths, DistancesAreMetresAlongTheCurveAndTheWaypointsLieOnIt) {
  LoadPaths();
  // A true circle of radius 20 is about 125.66 m round. The length is summed from samples, so it
  // gets a small tolerance.
  EXPECT_NEAR(circle->Length(), 2 * math::kPi * 20, 0.2f);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const Vec3 p = circle->PointAt(circle->DistanceAtWaypoint(i));
    const float a = static_cast<float>(i) * 30.0f * math::kDeg2Rad;
    EXPECT_NEAR(p.x, 100 + 20 * std::cos(a), 1e-3f);
    EXPECT_NEAR(p.z, 20 * std::sin(a), 1e-3f);
  }
  // Between the waypoints the curve keeps to the circle (a polyline would cut 0.68 m inside).
  for (float d = 0; d < circle->Length(); d += 3.3f) {
    EXPECT_NEAR(glm::distance(circle->PointAt(d), Vec3(100, 0, 0)), 20.0f, 0.05f) << d;
  }
  // Equal distances are equal chords wherever they are taken: arc-length, not parameter.
  const float chord = glm::distance(circle->PointAt(0), circle->PointAt(5));
  // Compares 5 m taken from a waypoint with 5 m taken at 17, in another part of the curve. Spacing
  // by curve parameter would let the two chords differ.
  EXPECT_NEAR(glm::distance(circle->PointAt(17), circle->PointAt(22)), chord, 0.01f);
  // Closed: distances wrap round.
  EXPECT_NEAR(glm::distance(circle->PointAt(circle->Length() + 5), circle->PointAt(5)), 0, 1e-3f);
}

TEST_F(Paths, AStraightOpenPathIsClampedToItsEndsAndPlacedByItsObject) {
  LoadPaths();
  // Two straight legs of 30 m and 40 m. At distance 50 the first leg is used up and 20 m of the
  // second are covered: local (20, 0, 30), which the object's turn and position take to world (30,
  // 0, 30).
  EXPECT_FLOAT_EQ(road->Length(), 70);
  // The object is at (0, 0, 50) turned 90 degrees: local +Z is world +X.
  const struct {
    float distance;
    Vec3 expected;
  } cases[] = {{-5, {0, 0, 50}},  {0, {0, 0, 50}},   {15, {15, 0, 50}},
               {30, {30, 0, 50}}, {50, {30, 0, 30}}, {99, {30, 0, 10}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    const Vec3 p = road->PointAt(c.distance);
    EXPECT_NEAR(glm::distance(p, c.expected), 0, 1e-4f) << p.x << " " << p.z;
  }
  EXPECT_NEAR(glm::distance(road->DirectionAt(10), Vec3(1, 0, 0)), 0, 1e-5f);
  // Distance 40 is on the second leg. Its local +X becomes world -Z under the 90 degree turn, so
  // directions are rotated as well as points.
  EXPECT_NEAR(glm::distance(road->DirectionAt(40), Vec3(0, 0, -1)), 0, 1e-5f);
  EXPECT_FLOAT_EQ(road->DistanceAtWaypoint(2), 70);
  EXPECT_FLOAT_EQ(road->DistanceAtWaypoint(9), 70) << "clamped to the last waypoint";
}

// With no waypoints any distance gives the object's own position. With one, it gives that point
// placed by the object: (5, 0, 0) + (1, 2, 3) = (6, 2, 3).
TEST_F(Paths, AnEmptyOrSinglePointPathHasNoLength) {
  Load(R"({"objects": [{"name": "P", "transform": {"position": [1, 2, 3]},
                        "components": [{"type": "WaypointPath"}]}]})");
  auto* p = Obj("P").GetComponent<WaypointPath>();
  EXPECT_EQ(p->Length(), 0);
  EXPECT_EQ(p->PointAt(10), Vec3(1, 2, 3));
  p->waypoints = {Vec3(5, 0, 0)};
  // The waypoints were replaced directly, so the path is rebuilt before it is measured again.
  p->Rebuild();
  EXPECT_EQ(p->Length(), 0);
  EXPECT_EQ(p->PointAt(3), Vec3(6, 2, 3));
}

// Zero samples would leave a segment with nothing to measure, so loading has to throw. A load that
// succeeds reaches FAIL.
TEST_F(Paths, ABadSampleCountIsAContentErrorNamingTheField) {
  try {
    Load(R"({"objects": [{"name": "P", "components": [
      {"type": "WaypointPath", "samplesPerSegment": 0}]}]})");
    FAIL() << "loaded";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("samplesPerSegment"), std::string::npos) << e.what();
  }
}

TEST(Tweens, DurationsCountRepetitionsAndAnEndlessTweenHasNoEnd) {
  Tween t;
  t.Setup(10, 3, LoopType::Restart, Ease::Linear);
  // Passing false asks for a single cycle; the default counts the repetitions, here 3 * 10.
  EXPECT_FLOAT_EQ(t.Duration(false), 10);
  EXPECT_FLOAT_EQ(t.Duration(), 30);
  t.Setup(10, Tween::kEndless, LoopType::Restart, Ease::Linear);
  EXPECT_TRUE(std::isinf(t.Duration()));
  EXPECT_FLOAT_EQ(t.Duration(false), 10);
}

TEST(Tweens, GotoJumpsAndPlaysOnlyWhenAsked) {
  Tween t;
  t.Setup(10, 2, LoopType::Restart, Ease::Linear);
  t.Goto(12.5f, false);
  EXPECT_FALSE(t.isPlaying());
  // 12.5 lies 2.5 into the second cycle of 10, so the position is 2.5 / 10.
  EXPECT_FLOAT_EQ(t.Position(), 0.25f) << "a quarter into the second cycle";
  t.Step(1);
  EXPECT_FLOAT_EQ(t.elapsed(), 12.5f) << "paused";
  t.Goto(12.5f, true);
  t.Step(1);
  EXPECT_FLOAT_EQ(t.elapsed(), 13.5f);
  t.Goto(99, true);
  // The end is 2 cycles * 10 = 20, and on a restarting tween it reads as position 1, not as the 0
  // of a further cycle.
  EXPECT_FLOAT_EQ(t.elapsed(), 20) << "clamped to the end";
  EXPECT_TRUE(t.isComplete());
  EXPECT_FLOAT_EQ(t.Position(), 1);
  // Completion does not lock the tween: one second at scale -2 takes it from 20 back to 18.
  t.timeScale = -2;
  t.Step(1);
  EXPECT_FLOAT_EQ(t.elapsed(), 18) << "played backwards from the end";
}

TEST(Tweens, AnEndlessTweenWrapsAndAYoyoComesBack) {
  Tween t;
  t.Setup(10, Tween::kEndless, LoopType::Restart, Ease::Linear);
  t.Goto(0, true);
  t.Step(23);
  // 23 is two full laps of 10 plus 3. Only the remainder is kept, so elapsed stays within one lap
  // however long the tween runs.
  EXPECT_FLOAT_EQ(t.elapsed(), 3);
  t.timeScale = -1;
  t.Step(5);
  // 3 - 5 = -2, which wraps to 10 - 2 = 8.
  EXPECT_FLOAT_EQ(t.elapsed(), 8) << "backwards across the start of the lap";
  EXPECT_FALSE(t.isComplete());

  Tween y;
  y.Setup(10, 2, LoopType::Yoyo, Ease::Linear);
  y.Goto(14, false);
  // 14 is 4 into the second cycle, which a yoyo plays backwards, so the position is 1 - 0.4 = 0.6.
  EXPECT_TRUE(y.cycleReversed());
  EXPECT_FLOAT_EQ(y.Position(), 0.6f);
  y.Goto(20, false);
  EXPECT_FLOAT_EQ(y.Position(), 0) << "a yoyo ends where it began";
}

TEST(Tweens, EasesRunFromZeroToOne) {
  for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InOutQuad}) {
    SCOPED_TRACE(EnumName(e));
    EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6f);
    EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6f);
    // Checks that an ease rises between two inner points, which the end values alone would not
    // show.
    EXPECT_LT(Evaluate(e, 0.3f), Evaluate(e, 0.6f));
  }
  // The sine eases are told apart at the midpoint: the one that starts slowly is still below half,
  // the one that ends slowly is already above it.
  EXPECT_LT(Evaluate(Ease::InSine, 0.5f), 0.5f);
  EXPECT_GT(Evaluate(Ease::OutSine, 0.5f), 0.5f);
}

TEST_F(Paths, AFollowerCoversItsSpeedInMetresPerSecondAndGoesBackWhenNegative) {
  LoadPaths(R"("speed": 10, "loops": -1)");
  // Lets the follower take up its place first, so that the distances below are measured from a car
  // already under way.
  Steps(1);
  const float start = car->distance;
  Steps(100);  // 2 s
  EXPECT_NEAR(car->distance - start, 20.0f, 0.01f);
  EXPECT_NEAR(glm::distance(Obj("Car").transform().position(), circle->PointAt(car->distance)), 0,
              1e-4f);
  car->SetSpeed(-5);
  Steps(50);
  // 50 steps of 0.02 s at -5 m/s take 5 m off the 20 already covered.
  EXPECT_NEAR(car->distance - start, 15.0f, 0.01f);
  car->SetSpeed(0);
  const Vec3 standing = Obj("Car").transform().position();
  Steps(50);
  // Exact equality is meant: at speed zero the car must not drift at all.
  EXPECT_EQ(Obj("Car").transform().position(), standing);
  // Round and round: an endless follower passes its first waypoint again.
  car->SetSpeed(40);
  Steps(200);  // 4 s, 160 m: more than a lap
  // start + 175 m is more than the lap of about 125.66 m, so the distance wraps to roughly start +
  // 49.3.
  EXPECT_NEAR(car->distance, std::fmod(start + 15 + 160, circle->Length()), 0.05f);
}

TEST_F(Paths, ASpeedChangeDoesNotRestartAPausedFollowerButResumeDoes) {
  LoadPaths();
  Steps(10);
  car->Pause();
  const float at = car->distance;
  // The new speed is stored while the follower stays paused, and takes effect on Resume: one
  // second at 20 m/s then adds 20 m.
  car->SetSpeed(20);
  Steps(50);
  EXPECT_TRUE(car->isPaused());
  EXPECT_FLOAT_EQ(car->distance, at);
  car->Resume();
  Steps(50);
  EXPECT_NEAR(car->distance, at + 20, 0.01f);
}

TEST_F(Paths, AFollowerStartsAtItsWaypointFacesItsWayAndStopsAtTheEndOfItsLaps) {
  LoadPaths(R"("speed": 10, "startPoint": 3)");
  Step();
  EXPECT_NEAR(car->distance, circle->DistanceAtWaypoint(3), 0.1f);
  // At waypoint 3 (90 degrees round) a car going round the circle heads along -X.
  EXPECT_NEAR(glm::distance(Obj("Car").transform().forward(), Vec3(-1, 0, 0)), 0, 0.02f);
  // The tween spans the whole lap, about 12.6 s at 10 m/s, even though the car starts a quarter of
  // the way round.
  EXPECT_NEAR(car->tween().Duration(), circle->Length() / 10, 1e-3f);
  Steps(1000);  // 20 s: beyond the end of its one lap
  EXPECT_TRUE(car->tween().isComplete());
  // The lap ends where the path does, at waypoint 0, and not back at waypoint 3 where the car set
  // off.
  EXPECT_NEAR(glm::distance(Obj("Car").transform().position(), circle->PointAt(0)), 0, 1e-3f);
}

// The count must be positive or -1, which means endless. Zero and other negative numbers are
// rejected while the scene loads.
TEST_F(Paths, ABadLoopCountIsRejected) {
  EXPECT_THROW(LoadPaths(R"("speed": 10, "loops": 0)"), ContentError);
  EXPECT_THROW(LoadPaths(R"("speed": 10, "loops": -2)"), ContentError);
}

}  // namespace
}  // namespace pl
