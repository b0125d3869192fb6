// The autopilot: its geometry and speed choices on their own, then the real Car template driven
// by it over small courses to a confirmed parking, nose first and backing in, and into a cone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "RunProbe.h"
#include "engine/log/Log.h"
#include "engine/physics/VehicleController.h"
#include "engine/prefs/PreferencesStore.h"
#include "game/core/StaticHelper.h"
#include "game/level/Autopilot.h"
#include "game/level/AutopilotPlan.h"
#include "game/level/CheckpointManager.h"
#include "game/level/ParkingZone.h"
#include "game/rules/Instruction.h"
#include "support/World.h"

namespace pl {
namespace {

using test::EventRecorder;
using test::Xp;
using test::XpLog;

// ---- the plan on its own ---------------------------------------------------------------------

TEST(AutopilotPlan, ParksNoseFirstOnlyWhenTheFrontZoneIsTheFarEnd) {
  struct Case {
    Vec3 from, heading;
    ParkingDirection expected;
  };
  const Vec3 bay{0, 0, 0};
  const Case cases[] = {
      {{0, 0, -20}, {0, 0, 1}, ParkingDirection::Forward},    // straight on into it
      {{0, 0, -20}, {0, 0, -1}, ParkingDirection::Reverse},   // front zone faces the car
      {{-6, 0, -15}, {1, 0, 0}, ParkingDirection::Forward},   // beside the road, front away
      {{-6, 0, -15}, {-1, 0, 0}, ParkingDirection::Reverse},  // beside the road, front to it
      {{0, 0, 20}, {0, 0, -1}, ParkingDirection::Forward},    // approached the other way
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AutopilotPlan::ChooseParking(c.from, bay, c.heading), c.expected)
        << "from " << c.from.x << "," << c.from.z << " heading " << c.heading.x << ","
        << c.heading.z;
  }
}

TEST(AutopilotPlan, PassesACheckpointAlongTheAxisNearestTheTravel) {
  struct Case {
    float yaw;  // degrees, the checkpoint's rotation
    Vec3 from, to, expected;
  };
  const Case cases[] = {
      {0, {0, 0, -10}, {0, 0, 10}, {0, 0, 1}},
      {0, {0, 0, 10}, {0, 0, -10}, {0, 0, -1}},   // driven the other way round
      {90, {0, 0, -10}, {0, 0, 10}, {0, 0, 1}},   // a gate turned across: its right axis
      {90, {-10, 0, 0}, {10, 0, 1}, {1, 0, 0}},   // its forward axis, nearly along
      {0, {-10, 0, -8}, {10, 0, 12}, {0, 0, 1}},  // diagonal travel snaps to an axis
  };
  for (const Case& c : cases) {
    const Vec3 d = AutopilotPlan::PassageDirection(math::Euler(0, c.yaw, 0), c.from, c.to);
    EXPECT_NEAR(d.x, c.expected.x, 1e-4f) << "yaw " << c.yaw;
    EXPECT_NEAR(d.z, c.expected.z, 1e-4f) << "yaw " << c.yaw;
  }
}

TEST(AutopilotPlan, CruisesUnderTheLimitAndSlowsWhenTold) {
  struct Case {
    int limit;
    bool slowDown;
    float expected;
  };
  const Case cases[] = {
      {30, false, AutopilotPlan::kCourseSpeed},  // the attempt's starting limit
      {60, false, AutopilotPlan::kCourseSpeed},
      {20, false, 20 - AutopilotPlan::kLimitMargin},
      {30, true, AutopilotPlan::kSlowDownSpeed},
      {5, false, AutopilotPlan::kCreepSpeed},  // never stands still for a limit
  };
  for (const Case& c : cases) {
    const float v = AutopilotPlan::CruiseSpeed(c.limit, c.slowDown);
    EXPECT_FLOAT_EQ(v, c.expected) << c.limit << (c.slowDown ? " slow" : "");
    EXPECT_LT(v, static_cast<float>(std::max(c.limit, 6)));
  }
}

TEST(AutopilotPlan, SpeedFallsToTheStopAndCornersAreTakenSlowly) {
  AutopilotLeg leg;
  leg.points = {{{0, 0, 0}, 20, false}, {{0, 0, 40}, 20, false}, {{20, 0, 40}, 0, false}};
  AutopilotPlan::CapCorners(leg, 20);
  EXPECT_LT(leg.points[1].speed, 10) << "a right angle";
  EXPECT_EQ(leg.points[2].speed, 0) << "the stop keeps its own speed";

  AutopilotTracking t;
  float previous = 1e9f;
  for (float x : {0.0f, 10.0f, 15.0f, 19.0f, 19.95f}) {
    const Vec3 at{x, 0, 40};
    AutopilotPlan::Track(leg, at, 3, t);
    EXPECT_EQ(t.segment, 1u) << x;
    EXPECT_NEAR(t.remaining, 20 - x, 1e-3f);
    const float v = AutopilotPlan::AllowedSpeed(leg, t, at, 20);
    EXPECT_LE(v, previous) << "slower nearer the stop, at " << x;
    previous = v;
  }
  EXPECT_LT(previous, 1.5f);

  // Far down the first stretch the corner ahead already caps the speed; near its start not.
  AutopilotPlan::Track(leg, {0, 0, 5}, 3, t = {});
  EXPECT_FLOAT_EQ(AutopilotPlan::AllowedSpeed(leg, t, {0, 0, 5}, 20), 20);
  AutopilotPlan::Track(leg, {0, 0, 39}, 3, t = {});
  EXPECT_LT(AutopilotPlan::AllowedSpeed(leg, t, {0, 0, 39}, 20), 12);
}

TEST(AutopilotPlan, TheLookaheadRunsOnPastTheEndSoTheCarArrivesLinedUp) {
  AutopilotLeg leg;
  leg.points = {{{0, 0, 0}, 5, false}, {{0, 0, 10}, 0, false}};
  AutopilotTracking t;
  AutopilotPlan::Track(leg, {0.5f, 0, 9}, 3, t);
  EXPECT_NEAR(t.target.x, 0, 1e-4f);
  EXPECT_NEAR(t.target.z, 12, 1e-4f);
  AutopilotPlan::Track(leg, {0, 0, 10.4f}, 3, t);
  EXPECT_NEAR(t.remaining, -0.4f, 1e-4f) << "past the end reads negative";
}

TEST(AutopilotPlan, PursuitSteersTowardsTheTargetForwardsAndBackwards) {
  struct Case {
    Vec3 target;
    bool reverse;
    int sign;  // of the steering, + right
  };
  const Case cases[] = {
      {{0, 0, 5}, false, 0},
      {{2, 0, 5}, false, 1},
      {{-2, 0, 5}, false, -1},
      {{0, 0, -5}, true, 0},
      {{2, 0, -5}, true, 1},  // backing to the right: the wheel to the
                              // right too
      {{-2, 0, -5}, true, -1},
      {{3, 0, -1}, false, 1},  // behind and right: full right lock
  };
  for (const Case& c : cases) {
    const float s = AutopilotPlan::PursuitSteer({0, 0, 0}, {0, 0, 1}, c.target, 2.5f, c.reverse);
    const int sign = std::abs(s) < 1e-3f ? 0 : (s > 0 ? 1 : -1);
    EXPECT_EQ(sign, c.sign) << c.target.x << "," << c.target.z << (c.reverse ? " reverse" : "");
  }
}

TEST(AutopilotPlan, BackingInStopsPastTheMouthOnTheSideOfTheApproach) {
  std::vector<AutopilotLeg> legs(1);
  legs[0].points = {{{0, 0, 0}, 20, false}};
  ParkingPose pose;
  pose.reference = {8, 0, 30};
  pose.heading = {-1, 0, 0};  // nose towards the road the car comes along
  AutopilotPlan::AddParking(legs, pose, ParkingDirection::Reverse, {0, 0, 1}, 3.5f, 3.6f);
  ASSERT_EQ(legs.size(), 2u);
  EXPECT_FALSE(legs[0].reverse);
  EXPECT_TRUE(legs[1].reverse);
  const Vec3 stand = legs[0].points.back().position;
  EXPECT_GT(stand.z, 30) << "driven past the bay in the direction of travel";
  EXPECT_LT(stand.x, 8 - 3.6f) << "out in front of the bay's mouth";
  EXPECT_EQ(legs[1].points.front().position, stand);
  EXPECT_EQ(legs[1].points.back().position, pose.reference);
  EXPECT_EQ(legs[1].points.back().speed, 0);
}

TEST(AutopilotPlan, FindsWhereALegRunsThroughAVolume) {
  // Straight up z to 20, then right along x.
  AutopilotLeg leg;
  leg.points = {{{0, 0, 0}, 20, false}, {{0, 0, 20}, 20, false}, {{20, 0, 20}, 0, false}};
  struct Case {
    Vec3 centre;
    float yaw, grow, from;
    float entry, exit;  // m along the leg; entry -1: missed
  };
  const Vec3 half{1.5f, 1, 0.5f};
  const Case cases[] = {
      {{0, 0, 10}, 0, 0, 0, 9.5f, 10.5f},        // across the first stretch
      {{10, 0, 20}, 90, 0, 0, 29.5f, 30.5f},     // across the second, turned with it
      {{2.5f, 0, 10}, 0, 0, 0, -1, -1},          // beside the way
      {{2.5f, 0, 10}, 0, 1.2f, 0, 8.3f, 11.7f},  // beside it, but in reach of the body
      {{0, 0, 10}, 0, 0, 12, -1, -1},            // already behind
      {{26, 0, 20}, 90, 0, 0, 45.5f, 46.5f},     // past the end: the last stretch runs on
  };
  for (const Case& c : cases) {
    const AutopilotSpan span =
        AutopilotPlan::Crossing(leg, c.centre, math::Euler(0, c.yaw, 0), half, c.grow, c.from, 50);
    SCOPED_TRACE(testing::Message() << c.centre.x << "," << c.centre.z << " grow " << c.grow);
    EXPECT_EQ(span.Hit(), c.entry >= 0);
    if (!span.Hit()) continue;
    EXPECT_NEAR(span.entry, c.entry, 0.26f);
    EXPECT_NEAR(span.exit, c.exit, 0.26f);
  }
}

TEST(AutopilotPlan, PassesACheckpointInTheMiddleOfARoadInTheRightHandLane) {
  // A straight up z from the origin, 50 m; a right-hand curve of radius 20 from (100, 0, 0).
  const std::vector<AutopilotRoad> roads = {
      {{0, 0, 0}, math::Euler(0, 0, 0), false, 50, 0, 0, 7},
      {{100, 0, 0}, math::Euler(0, 0, 0), true, 0, 20, 90, 7},
      {{-40, 0, 0}, math::Euler(0, 0, 0), false, 50, 0, 0, 5},  // one lane only
  };
  const float h = 20 * std::sqrt(0.5f);  // half way round the curve
  struct Case {
    Vec3 centre, direction, expected;
  };
  const Case cases[] = {
      {{0, 0, 20}, {0, 0, 1}, {1.75f, 0, 20}},
      {{0, 0, 20}, {0, 0, -1}, {-1.75f, 0, 20}},                  // the other way: its own right
      {{1.75f, 0, 20}, {0, 0, 1}, {1.75f, 0, 20}},                // already in the lane
      {{0, 0, 20}, {1, 0, 0}, {0, 0, 20}},                        // across the road
      {{20, 0, 20}, {0, 0, 1}, {20, 0, 20}},                      // off every road
      {{-40, 0, 20}, {0, 0, 1}, {-40, 0, 20}},                    // too narrow for two lanes
      {{120 - h, 0, h}, {0.7071f, 0, 0.7071f}, {120 - h, 0, h}},  // a curve: as it stands
  };
  for (const Case& c : cases) {
    const Vec3 at = AutopilotPlan::KeepRight(roads, c.centre, c.direction);
    SCOPED_TRACE(testing::Message() << c.centre.x << "," << c.centre.z);
    EXPECT_NEAR(at.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(at.z, c.expected.z, 1e-3f);
  }
}

// ---- driving the real car --------------------------------------------------------------------

std::string Gate(const std::string& name, float x, float z, float yaw) {
  return R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(x) +
         ", 0, " + std::to_string(z) + "], \"rotation\": [0, " + std::to_string(yaw) +
         R"(, 0]}, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [7, 3, 1]},
         {"type": "MeshRenderer", "mesh": "Box"}, {"type": "TriggerAction"}]})";
}

// Two zones 3.6 m apart along the object's z (front ahead), matching the car's markers.
std::string Zones(float width = 2.6f) {
  const std::string size = "[" + std::to_string(width) + ", 2, 1]";
  return R"("children": [
      {"name": "Front Zone", "transform": {"position": [0, 0.6, 1.8]}, "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": )" +
         size + R"(},
         {"type": "ParkingZone", "_type": "FrontParkingZone"}]},
      {"name": "Rear Zone", "transform": {"position": [0, 0.6, -1.8]}, "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": )" +
         size + R"(},
         {"type": "ParkingZone", "_type": "RearParkingZone"}]}])";
}

std::string Bay(float x, float z, float yaw, float zoneWidth = 2.6f) {
  return R"({"name": "Bay", "transform": {"position": [)" + std::to_string(x) + ", 0, " +
         std::to_string(z) + "], \"rotation\": [0, " + std::to_string(yaw) +
         R"(, 0]}, "components": [{"type": "FinalCheckpoint", "_frontZone": "Bay/Front Zone",
         "_rearZone": "Bay/Rear Zone"}], )" +
         Zones(zoneWidth) + "}";
}

// The real Car on flat ground at the origin facing +z, the run state, the XP feed, the gas
// control, the seat-belt and indicator buttons, and a course of `checkpoints` (object texts)
// with the bay `bay`; `extra` adds objects.
std::string CourseScene(const std::string& checkpoints, const std::string& list,
                        const std::string& bay, const std::string& extra = "",
                        bool autopilotAimsAtSolid = false) {
  return std::string(R"({"objects": [
    {"name": "GameManager", "components": [{"type": "StaticHelper"}, {"type": "MessageDialog"}]},
    {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
    {"name": "Vehicles", "components": [{"type": "VehicleSelection", "vehicles": ["Vehicles/Car"]}],
     "children": [{"template": "Car", "name": "Car"}]},
    {"name": "HUD", "children": [
       {"name": "Gas", "components": [{"type": "CarMoved"}]},
       {"name": "Seat Belt", "components": [{"type": "SeatBelt"}]},
       {"name": "Indicators", "components": [{"type": "IndicatorClick"}]}]},
    {"name": "Course", "components": [{"type": "CheckpointManager", "_checkpoints": [)") +
         list + R"(], "_finalCheckpoint": "Bay"}], "children": [)" + checkpoints + R"(]},
    )" + bay +
         (extra.empty() ? "" : ",\n" + extra) + R"(,
    {"name": "Autopilot", "components": [{"type": "Autopilot", "aimAtSolid": )" +
         (autopilotAimsAtSolid ? "true" : "false") + "}]}\n]}";
}

// The driving screen's pedals and steering buttons left alone: they write rest to the vehicle
// every frame, as the on-screen controls do.
class IdleControls : public Component {
 public:
  Handle<VehicleController> car;
  void Update() override {
    if (VehicleController* c = car.get()) {
      c->SetThrottle(0);
      c->SetBrake(0);
      c->SetSteer(0);
    }
  }
};

class AutopilotDrive : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    PreferencesStore::Install(nullptr);
    StaticHelper::gameMode = 1;
    Trace::StartCapture();
  }
  void TearDown() override {
    World::TearDown();
    PreferencesStore::Install(nullptr);
  }
  VehicleController& Car() { return *Obj("Vehicles/Car").GetComponent<VehicleController>(); }
  StaticHelper& Run() { return *StaticHelper::instance(); }
  Autopilot& Pilot() { return *Obj("Autopilot").GetComponent<Autopilot>(); }

  // Steps until `event` is heard or `seconds` pass; calls `watch` every frame.
  template <typename Watch>
  bool RunUntil(EventRecorder& bus, const std::string& event, double seconds, Watch&& watch) {
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      Step();
      watch();
      if (bus.Count(event) > 0) return true;
    }
    return false;
  }
};

TEST_F(AutopilotDrive, DrivesTheCourseObeyingItsRulesAndParksNoseFirst) {
  // Straight through two gates, a right-turn signal area, a right turn through a gate facing
  // across, a wait point, a "SLOW DOWN" area, then a bay straight on.
  const std::string checkpoints = Gate("Checkpoint 1", 0, 15, 0) + "," +
                                  Gate("Checkpoint 2", 0, 35, 180) + "," +
                                  Gate("Checkpoint 3", 15, 52, 90) + "," +
                                  R"({"name": "Checkpoint 4", "transform": {"position": [35, 0, 52],
      "rotation": [0, 90, 0]}, "components": [{"type": "MeshRenderer", "mesh": "Box"},
      {"type": "WaitPoint", "_frontZone": "Course/Checkpoint 4/Front Zone",
       "_rearZone": "Course/Checkpoint 4/Rear Zone"}], )" +
                                  Zones() + "}";
  const std::string list =
      R"("Course/Checkpoint 1", "Course/Checkpoint 2", "Course/Checkpoint 3", "Course/Checkpoint 4")";
  const std::string extra = R"(
    {"name": "Turn Signal", "transform": {"position": [0, 0, 27]}, "components": [
       {"type": "BoxCollider", "isTrigger": true, "size": [7, 3, 4]},
       {"type": "BlinkerArea", "_blinkerType": "RightBlinker"}]},
    {"name": "Slow Down", "transform": {"position": [45, 0, 52]}, "components": [
       {"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 7]},
       {"type": "Instruction", "_instructionType": "SlowDown"}]})";
  Load(CourseScene(checkpoints, list, Bay(70, 52, 90), extra), "Game");
  EventRecorder bus{"CarMoved", "ManualTriggerCheckpoint", "CheckParking", "SuccessfulParking"};

  // Speeds: the top, the top from a second after the instruction showed until it fades, and
  // how long the car's front and rear were both in the wait point, and for how much of it the
  // car was still moving.
  float topSpeed = 0, topWhileSlowDown = 0, secondsInWaitPoint = 0, movingInWaitPoint = 0;
  const Instruction& slow = *Obj("Slow Down").GetComponent<Instruction>();
  const CheckpointManager& course = *Obj("Course").GetComponent<CheckpointManager>();
  const ParkingZone& waitFront = *Obj("Course/Checkpoint 4/Front Zone").GetComponent<ParkingZone>();
  const ParkingZone& waitRear = *Obj("Course/Checkpoint 4/Rear Zone").GetComponent<ParkingZone>();
  const bool parked = RunUntil(bus, "SuccessfulParking", 120, [&] {
    const float v = Car().speed();
    topSpeed = std::max(topSpeed, v);
    if (slow._isTimer && slow._timer >= 1 && slow._timer < slow._timeout)
      topWhileSlowDown = std::max(topWhileSlowDown, v);
    if (course.currentIndex() == 3 && waitFront.GetState() && waitRear.GetState()) {
      secondsInWaitPoint += 1.0f / 60;
      if (v > 0.3f) movingInWaitPoint += 1.0f / 60;
    }
  });
  ASSERT_TRUE(parked) << "phase " << Pilot().phase() << ", checkpoint index "
                      << course.currentIndex() << ", car at "
                      << Obj("Vehicles/Car").transform().position().x << ","
                      << Obj("Vehicles/Car").transform().position().z;

  EXPECT_EQ(bus.heard.front(), "CarMoved") << "the gas control's first press";
  EXPECT_EQ(bus.Count("ManualTriggerCheckpoint"), 1u);
  EXPECT_GE(secondsInWaitPoint, 2.95f) << "stayed in the wait point for its count";
  EXPECT_LE(movingInWaitPoint, 1.0f) << "and came to a standstill there soon after arriving";
  EXPECT_LE(topSpeed, static_cast<float>(Run().currentSpeedLimit));
  EXPECT_TRUE(slow._isTimer);
  EXPECT_LE(topWhileSlowDown, AutopilotPlan::kSlowDownSpeed + 1.5f);
  EXPECT_TRUE(Run().seatBeltOn);
  EXPECT_EQ(test::XpRecords(), (XpLog{{"+50XP CORRECT BLINKER USAGE", 50}}))
      << "no penalty on the way: belt, speed and indicator all kept";

  // It stops in the bay, front first, and stays stopped.
  Step(60);
  EXPECT_LE(Car().speed(), 0.3f);
  const Vec3 forward = Obj("Vehicles/Car").transform().forward();
  EXPECT_GT(forward.x, 0.97f);
}

TEST_F(AutopilotDrive, BacksIntoABayWhoseFrontZoneFacesTheApproach) {
  // One gate up the road; the bay lies to its right with its front zone towards the road. The
  // on-screen controls, untouched, keep writing rest to the car.
  Load(CourseScene(Gate("Checkpoint 1", 0, 12, 0), R"("Course/Checkpoint 1")", Bay(7, 32, -90)),
       "Game");
  Obj("HUD").AddComponent<IdleControls>().car.Reset(&Car());
  EventRecorder bus{"SuccessfulParking"};
  bool reversed = false;
  const bool parked = RunUntil(bus, "SuccessfulParking", 120, [&] {
    reversed = reversed || Car().gear() == VehicleGear::Reverse;
  });
  ASSERT_TRUE(parked) << "phase " << Pilot().phase() << ", car at "
                      << Obj("Vehicles/Car").transform().position().x << ","
                      << Obj("Vehicles/Car").transform().position().z;
  EXPECT_TRUE(reversed);
  EXPECT_LT(Obj("Vehicles/Car").transform().forward().x, -0.97f) << "nose out of the bay";
  EXPECT_TRUE(test::XpRecords().empty());
}

TEST_F(AutopilotDrive, StoppedWithAMarkerOutsideItsZoneItPullsOutAndTriesAgain) {
  // The course is over at once (the car starts in its only gate) and the bay lies close ahead,
  // 1.6 m to the side, with zones only 0.9 m wide: the first, slanted try stops the front
  // marker beside its zone.
  Load(
      CourseScene(Gate("Checkpoint 1", 0, 0, 0), R"("Course/Checkpoint 1")", Bay(1.6f, 6, 0, 0.9f)),
      "Game");
  EventRecorder bus{"CheckParking", "SuccessfulParking"};
  LogCapture log;
  Log::SetLevel(LogLevel::Debug);
  bool reversed = false;
  const bool parked = RunUntil(bus, "SuccessfulParking", 60, [&] {
    reversed = reversed || Car().gear() == VehicleGear::Reverse;
  });
  Log::SetLevel(LogLevel::Info);
  ASSERT_TRUE(parked) << "phase " << Pilot().phase();
  EXPECT_TRUE(log.Contains("Autopilot: not held by both zones; straightening up (try 1 of 3)"));
  EXPECT_TRUE(reversed) << "backed out to come in again";
  EXPECT_NEAR(Obj("Vehicles/Car").transform().position().x, 1.6f, 0.25f) << "lined up with the bay";
}

TEST_F(AutopilotDrive, AimingAtASolidCrashesIntoIt) {
  const std::string cone = R"({"name": "Cone", "transform": {"position": [3, 0.4, 20]},
    "components": [{"type": "BoxCollider", "size": [0.5, 0.8, 0.5]}]})";
  Load(CourseScene(Gate("Checkpoint 1", 0, 40, 0), R"("Course/Checkpoint 1")", Bay(0, 60, 0), cone,
                   true),
       "Game");
  EventRecorder bus{"RestartByCollision"};
  ASSERT_TRUE(RunUntil(bus, "RestartByCollision", 20, [] {}));
  EXPECT_NEAR(Obj("Vehicles/Car").transform().position().z, 20, 3.5f) << "at the cone";
}

}  // namespace
}  // namespace pl
