// One traffic car on a straight road: its sensor braking for obstacles and red-light stop
// zones and speeding up again, two obstacles with one leaving, freezing on a crash and on a
// parking, the rewind that runs it back without sensor control, and its wheels' spin and turn.
#include <gtest/gtest.h>

#include <string>

#include "engine/Math.h"
#include "engine/path/PathFollower.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/traffic/Radar.h"
#include "game/traffic/WheelManager.h"
#include "support/EventRecorder.h"
#include "support/World.h"

namespace pl {
namespace {

// The sensor box is 4 m long and centred 4 m ahead of the car's origin, so it spans 2 to 6 m; the
// body ends at 2 m, which leaves the sensor the first 4 m in front of it. At 10 m/s the 2000 m of
// road last 200 s, longer than any test here drives. Player, Other and the zone wait beside the
// road until a test moves them.
constexpr const char* kRoadScene = R"({"objects": [
  {"name": "Road", "components": [{"type": "WaypointPath",
    "waypoints": [[0, 0, 0], [0, 0, 2000]]}]},
  {"name": "Car", "components": [
    {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
    {"type": "PathFollower", "path": "Road", "speed": 10},
    {"type": "TrafficItem"}, {"type": "RewindManager"}],
   "children": [
    {"name": "Body", "tag": "Traffic", "components": [
      {"type": "BoxCollider", "center": [0, 0.7, 0], "size": [1.7, 1.2, 4]}]},
    {"name": "Sensor", "transform": {"position": [0, 0.8, 4]}, "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [1.5, 1.2, 4]},
      {"type": "Radar", "_pathFollower": "Car"}]}]},
  {"name": "Player", "tag": "Player", "transform": {"position": [50, 0, 0]},
   "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"name": "Other", "tag": "Traffic", "transform": {"position": [60, 0, 0]},
   "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"name": "Red Light Zone", "tag": "StopArea", "transform": {"position": [70, 0, 0]},
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 1]}]},
  {"name": "Wheels", "components": [
    {"type": "PathFollower", "speed": 0},
    {"type": "WheelManager", "_pathFollower": "Wheels", "_wheels": ["Wheels/RL", "Wheels/FL"],
     "_frontWheels": ["Wheels/FL"]}],
   "children": [{"name": "RL"}, {"name": "FL"}]}
]})";

class TrafficCar : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    Load(kRoadScene, "Game");
    follower = Obj("Car").GetComponent<PathFollower>();
    radar = Obj("Car/Sensor").GetComponent<Radar>();
    Step(30);  // cruising
  }
  float Speed() const { return follower->GetSpeed(); }
  Vec3 CarPosition() { return Obj("Car").transform().position(); }
  // Puts `name` on the road `metres` ahead of the car's front.
  void PutAhead(const char* name, float metres) {
    // 2 m is half the body's length and 0.8 m the sensor's height. With metres = 2 the object's
    // origin lands 4 m from the car's, in the middle of the sensor box.
    Obj(name).transform().SetPosition(CarPosition() + Vec3(0, 0.8f, 2 + metres));
  }
  void PutAway(const char* name) { Obj(name).transform().SetPosition(Vec3(-100, 0, -100)); }
  // Frames until the sensor's obstacle count reaches `count` (-1: never within a second).
  int FramesUntilCount(int count) {
    // The count is read after each step, so the caller goes on in the very frame it changed and
    // can check that frame's speed; -1 fails the callers' ASSERT_GT.
    for (int i = 1; i <= 60; ++i) {
      Step();
      if (radar->obstacleCount() == count) return i;
    }
    return -1;
  }
  // Checks that each of the next frames closes a quarter of the gap to the cruising speed, as
  // the default acceleration of 15 per second does at 60 frames per second.
  void ExpectSpeedingUpByQuarters(int frames) {
    // 15 / 60 = 0.25: from 2.5 the gap is 7.5, so the next frame gives 4.375 and the one after it
    // 5.78.
    for (int i = 0; i < frames; ++i) {
      const float before = Speed();
      Step();
      EXPECT_NEAR(Speed(), before + (10 - before) * 0.25f, 1e-4f) << "frame " << i;
    }
  }

  PathFollower* follower = nullptr;
  Radar* radar = nullptr;
};

TEST_F(TrafficCar, BrakesInOneFrameForThePlayerAndSpeedsUpByAQuarterOfTheGapPerFrame) {
  EXPECT_FLOAT_EQ(radar->baseSpeed, 10);
  EXPECT_FLOAT_EQ(Speed(), 10);
  PutAhead("Player", 2);
  ASSERT_GT(FramesUntilCount(1), 0);
  EXPECT_TRUE(radar->_somethingDetected);
  EXPECT_EQ(Speed(), 0) << "75 per second over a 60th of a second clamps to a full stop";
  const Vec3 standing = CarPosition();
  Step(60);
  EXPECT_NEAR(glm::distance(CarPosition(), standing), 0, 1e-4f) << "stands while it is there";
  PutAway("Player");
  ASSERT_GT(FramesUntilCount(0), 0);
  EXPECT_NEAR(Speed(), 2.5f, 1e-4f) << "a quarter of the way on the frame the way is clear";
  ExpectSpeedingUpByQuarters(5);
  Step(120);
  EXPECT_NEAR(Speed(), 10, 1e-3f) << "back to cruising";
}

TEST_F(TrafficCar, OneOfTwoObstaclesLeavingKeepsItBrakingUntilTheOtherHasGoneToo) {
  // The 1 m boxes are centred 3 and 5 m from the car's origin, both inside the sensor's 2 to 6 m
  // and clear of each other.
  PutAhead("Player", 1);
  PutAhead("Other", 3);
  ASSERT_GT(FramesUntilCount(2), 0);
  EXPECT_EQ(Speed(), 0);
  PutAway("Other");
  ASSERT_GT(FramesUntilCount(1), 0);
  Step(60);
  EXPECT_EQ(Speed(), 0) << "the player is still in front of it";
  EXPECT_TRUE(radar->_somethingDetected);
  // Switched off where it stands: no exit is reported, and it counts as gone all the same.
  Obj("Player").SetActive(false);
  // One step is enough for the radar to drop the inactive obstacle and close the first quarter of
  // the gap: 0 + 10 * 0.25 = 2.5.
  Step();
  EXPECT_EQ(radar->obstacleCount(), 0);
  EXPECT_NEAR(Speed(), 2.5f, 1e-4f);
}

TEST_F(TrafficCar, AnActiveStopZoneHoldsItUntilTheLightSwitchesTheZoneOff) {
  PutAhead("Red Light Zone", 2);
  // Waits on _stopArea because a zone does not raise the obstacle count, so FramesUntilCount would
  // not notice it.
  for (int i = 0; i < 10 && !radar->_stopArea; ++i) Step();
  ASSERT_EQ(radar->_stopArea.get(), &Obj("Red Light Zone"));
  EXPECT_EQ(Speed(), 0);
  Step(120);
  EXPECT_EQ(Speed(), 0) << "standing at the red light";
  EXPECT_EQ(radar->obstacleCount(), 0) << "a stop zone is not an obstacle";
  Obj("Red Light Zone").SetActive(false);  // green
  Step();
  EXPECT_EQ(radar->_stopArea.get(), nullptr);
  EXPECT_NEAR(Speed(), 2.5f, 1e-4f);
  ExpectSpeedingUpByQuarters(3);
}

TEST_F(TrafficCar, FreezesOnACrashAndRunsBackOnTheRewindWithoutSensorControlUntilItStops) {
  EventManager::Trigger(Events::CarMoved);
  Step(120);  // two seconds recorded
  // 120 frames are 2 s, or 20 m at 10 m/s, so this is where the car was when CarMoved started the
  // recording.
  const float recordedFrom = follower->distance - 20;
  EventManager::Trigger(Events::RestartByCollision);
  EXPECT_TRUE(follower->isPaused());
  const Vec3 frozen = CarPosition();
  Step(60);
  EXPECT_EQ(CarPosition(), frozen);

  // Made before the Rewind event, since StartRewind is already heard by the time that Trigger call
  // returns.
  test::EventRecorder rec{"StartRewind", "StopRewind"};
  EventManager::Trigger(Events::Rewind);
  EXPECT_EQ(rec.heard, (test::Heard{"StartRewind"}));
  EXPECT_FALSE(follower->isPaused()) << "the rewind sets it moving";
  EXPECT_TRUE(radar->_isRewind);
  PutAhead("Player", 2);  // nothing the sensor sees changes the speed now
  float last = follower->distance;
  for (int i = 0; i < 60; ++i) {
    Step();
    EXPECT_EQ(Speed(), -4) << i;
    EXPECT_LE(follower->distance, last + 1e-4f) << i;
    last = follower->distance;
  }
  // Cleared before the rewind ends, or the sensor would brake for the player as soon as it takes
  // over again.
  PutAway("Player");
  for (int i = 0; i < 120 && rec.Count("StopRewind") == 0; ++i) Step();
  ASSERT_EQ(rec.Count("StopRewind"), 1u);
  EXPECT_FALSE(radar->_isRewind);
  EXPECT_NEAR(follower->distance, recordedFrom, 0.3f) << "back where recording started";
  Step();
  // One step from 4 gives 4 + (10 - 4) * 0.25 = 5.5; starting from the rewind's -4 would give -0.5
  // and fail.
  EXPECT_GT(Speed(), 4) << "the sensor takes it back up from 4 towards its cruising speed";
  EXPECT_LT(Speed(), 10);
}

TEST_F(TrafficCar, StandsForAParkingAndAPauseAndDrivesOnWhenTheGameResumes) {
  for (std::string_view stop : {Events::SuccessfulParking, Events::StopGame}) {
    SCOPED_TRACE(stop);
    EventManager::Trigger(stop);
    EXPECT_TRUE(follower->isPaused());
    const Vec3 at = CarPosition();
    Step(30);
    EXPECT_EQ(CarPosition(), at);
    EventManager::Trigger(Events::ResumeGame);
    Step(30);
    EXPECT_GT(glm::distance(CarPosition(), at), 4.0f);
  }
}

TEST_F(TrafficCar, WheelsSpinAtFifteenHundredDegreesPerSecondPerUnitOfSpeed) {
  auto* wheels = Obj("Wheels").GetComponent<WheelManager>();
  auto* drive = Obj("Wheels").GetComponent<PathFollower>();
  const float still = wheels->_wheelAngle;
  Step(60);
  EXPECT_EQ(wheels->_wheelAngle, still) << "speed 0 keeps them still";
  drive->SetSpeed(1);
  Step(60);
  EXPECT_NEAR(wheels->_wheelAngle - still, 1500, 0.05f);
  EXPECT_FLOAT_EQ(wheels->_wheelSpeed, 300);
  // _wheelAngle is not wrapped at 360: 1500 degrees are four turns and 60 more. Whole rotations
  // are compared because Euler angles read back from the transform would have lost the full turns.
  const Quat expected = math::Euler(wheels->_wheelAngle, 0, 0);
  EXPECT_LT(math::Angle(Obj("Wheels/RL").transform().localRotation(), expected), 0.01f);

  // Standing paused (a parked player's car, a paused game) the wheels stand too.
  drive->Pause();
  // The speed is still 1 here, so it is the paused state that holds the wheels.
  const float paused = wheels->_wheelAngle;
  Step(30);
  EXPECT_EQ(wheels->_wheelAngle, paused);
  // Resumed first, so that the standstill checked next comes from the crash event and not from the
  // pause.
  drive->Resume();

  EventManager::Trigger(Events::RestartByCollision);
  const float frozen = wheels->_wheelAngle;
  Step(30);
  EXPECT_EQ(wheels->_wheelAngle, frozen);
  EventManager::Trigger(Events::StartRewind);
  Step(30);
  EXPECT_GT(wheels->_wheelAngle, frozen);
}

TEST_F(TrafficCar, TheFrontWheelsTurnByTheHeadingChangeTheShortWayRound) {
  auto* wheels = Obj("Wheels").GetComponent<WheelManager>();
  Transform& body = Obj("Wheels").transform();
  struct Case {
    float from, to;  // headings of two frames, degrees
    float turn;      // the front wheels' turn on the second
  };
  // The expected turns are ten times the heading change between the two frames, held to 60 either
  // way. 359 to 1 is +2 the short way, not -358, and gives 20; 10 to 20 would give 100 and stops
  // at 60.
  const Case cases[] = {{359, 1, 20}, {1, 359, -20}, {10, 13, 30},
                        {10, 20, 60}, {20, 5, -60},  {90, 90, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    body.SetLocalEulerAngles(Vec3(0, c.from, 0));
    // This step makes the case's first heading the previous one; its own turn depends on the case
    // before and is not checked.
    Step();
    body.SetLocalEulerAngles(Vec3(0, c.to, 0));
    Step();
    EXPECT_NEAR(wheels->turn, c.turn, 1e-3f);
    // A front wheel carries both rotations, the spin about X and the turn about Y. The follower's
    // speed is 0 in this test, so the spin angle stays as it was.
    const Quat expected = math::Euler(wheels->_wheelAngle, c.turn, 0);
    EXPECT_LT(math::Angle(Obj("Wheels/FL").transform().localRotation(), expected), 0.01f);
  }
}

}  // namespace
}  // namespace pl
