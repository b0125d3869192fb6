// A level's course driven with a car body through real trigger volumes: checkpoint passages in
// both display styles, the numbers taken from the object names, a finished wait point moving
// the course on, and the parking bay asking for a check once per occupation of both zones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RunProbe.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleController.h"
#include "engine/prefs/PreferencesStore.h"
#include "game/core/StaticHelper.h"
#include "game/level/CarManager.h"
#include "game/level/CheckpointManager.h"
#include "support/World.h"

namespace pl {
namespace {

using test::EventRecorder;
using test::Heard;

std::string Gate(const std::string& name, int z) {
  return R"({"name": ")" + name + R"(", "transform": {"position": [0, 0, )" + std::to_string(z) +
         R"(]}, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 3, 1]},
         {"type": "MeshRenderer", "mesh": "Box"}, {"type": "TriggerAction"}]})";
}

// The car: a body tagged "Player" 4 m long, with its front and rear markers 1.8 m from its
// middle. No gravity and no wheels, so it stays where it is put and keeps the velocity it is
// given. Checkpoints stand across the road at z = 10, 20, 30 (named "Checkpoint 1"...); the
// bay's middle is at z = 50: its front zone spans z 50.3 to 53.3 and its rear zone 47.7 to
// 48.7, so a car at 51 has only its front marker in, and a car at 50 both.
std::string CourseScene(bool arrows, const std::string& secondName = "Checkpoint 2",
                        const std::string& extra = "") {
  return std::string(R"({"objects": [
    {"name": "GameManager", "components": [{"type": "StaticHelper"}]},
    {"name": "Vehicles", "components": [{"type": "VehicleSelection", "vehicles": ["Car"]}]},
    {"name": "Car", "components": [
       {"type": "Rigidbody", "useGravity": false}, {"type": "VehicleController"},
       {"type": "CarManager", "_car": "Car", "_parkingSize": [1.5, 1, 1]}],
     "children": [
       {"name": "Body", "tag": "Player", "components": [
          {"type": "BoxCollider", "size": [1.8, 1.4, 4]}]},
       {"name": "Front Marker", "tag": "FrontParkingZone", "transform": {"position": [0, 0, 1.8]},
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.4, 0.3, 0.3]}]},
       {"name": "Rear Marker", "tag": "RearParkingZone", "transform": {"position": [0, 0, -1.8]},
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.4, 0.3, 0.3]}]}]},
    {"name": "Checkpoints", "components": [{"type": "CheckpointManager",
       "_checkpoints": ["Checkpoints/Checkpoint 1", "Checkpoints/)") +
         secondName + R"(", "Checkpoints/Checkpoint 3"],
       "_finalCheckpoint": "Final", "_checkpointArrows": )" +
         (arrows ? "true" : "false") + R"(}],
     "children": [)" +
         Gate("Checkpoint 1", 10) + "," + Gate(secondName, 20) + "," + Gate("Checkpoint 3", 30) +
         R"(]},
    {"name": "Final", "transform": {"position": [0, 0, 50]},
     "components": [{"type": "FinalCheckpoint", "_frontZone": "Final/Front Zone",
                     "_rearZone": "Final/Rear Zone"}],
     "children": [
       {"name": "Front Zone", "transform": {"position": [0, 0, 1.8]}, "components": [
          {"type": "BoxCollider", "isTrigger": true, "size": [8, 2, 3]},
          {"type": "ParkingZone", "_type": "FrontParkingZone"}]},
       {"name": "Rear Zone", "transform": {"position": [0, 0, -1.8]}, "components": [
          {"type": "BoxCollider", "isTrigger": true, "size": [8, 2, 1]},
          {"type": "ParkingZone", "_type": "RearParkingZone"}]}]})" +
         (extra.empty() ? "" : "," + extra) + "\n]}";
}

class Course : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    PreferencesStore::Install(nullptr);
  }
  void TearDown() override {
    World::TearDown();
    PreferencesStore::Install(nullptr);
  }
  void LoadCourse(bool arrows, const std::string& secondName = "Checkpoint 2",
                  const std::string& extra = "") {
    Load(CourseScene(arrows, secondName, extra), "Game");
    Step(2);
  }
  // Puts the car's middle at (x, 0, z), facing along +z or back along it, and runs frames
  // until physics has seen it there.
  void DriveTo(float z, float x = 0, bool backwards = false) {
    Obj("Car").transform().SetPositionAndRotation(Vec3(x, 0, z),
                                                  math::Euler(0, backwards ? 180.0f : 0.0f, 0));
    Step(2);
  }
  void PassAllCheckpoints() {
    for (int n = 1; n <= 3; ++n) DriveTo(10.0f * n);
    ASSERT_TRUE(BayOpen());
    DriveTo(40);
  }
  CheckpointManager& Manager() { return *Obj("Checkpoints").GetComponent<CheckpointManager>(); }
  StaticHelper& Run() { return *StaticHelper::instance(); }
  bool BayOpen() { return Obj("Final").activeSelf(); }
};

TEST_F(Course, GateStyleCountsEachCheckpointOnEntryInOrder) {
  LoadCourse(false);
  LogCapture log;
  DriveTo(20);  // the second checkpoint first
  EXPECT_TRUE(log.Contains("Checkpoint is ignored."));
  EXPECT_EQ(Manager().currentIndex(), 0);
  EXPECT_EQ(Run().lastCheckpoint, 2) << "set even when the passage is ignored";

  for (int n = 1; n <= 3; ++n) {
    DriveTo(10.0f * n);
    EXPECT_EQ(Run().lastCheckpoint, n);
    EXPECT_EQ(Manager().currentIndex(), n) << "counted on entry";
    EXPECT_EQ(BayOpen(), n == 3);
  }
  EXPECT_EQ(log.Count("Checkpoints is ended."), 1u);
}

TEST_F(Course, ArrowStyleCountsOnTheWayOutExceptTheLast) {
  LoadCourse(true);
  DriveTo(10);
  EXPECT_EQ(Manager().currentIndex(), 0) << "inside the first arrow: nothing yet";
  DriveTo(15);
  EXPECT_EQ(Manager().currentIndex(), 1);
  EXPECT_FALSE(Obj("Checkpoints/Checkpoint 1").activeSelf());
  EXPECT_TRUE(Obj("Checkpoints/Checkpoint 3").activeSelf());

  DriveTo(20);
  EXPECT_EQ(Manager().currentIndex(), 1);
  DriveTo(25);
  EXPECT_EQ(Manager().currentIndex(), 2);

  DriveTo(30);
  EXPECT_EQ(Manager().currentIndex(), 3) << "the last arrow counts on arrival";
  EXPECT_TRUE(BayOpen());
  EXPECT_EQ(Run().lastCheckpoint, 3);
}

TEST_F(Course, ACheckpointWhoseNameHasNoDigitsIsAlwaysIgnored) {
  LoadCourse(false, "Gate");
  LogCapture log;
  DriveTo(10);
  DriveTo(20);
  EXPECT_EQ(Run().lastCheckpoint, 0);
  EXPECT_EQ(Manager().currentIndex(), 1);
  EXPECT_TRUE(log.Contains("Checkpoint is ignored."));
  DriveTo(30);
  EXPECT_EQ(Manager().currentIndex(), 1) << "the course is stuck at the nameless checkpoint";
}

TEST_F(Course, OnlyThePlayersBodyPassesACheckpoint) {
  LoadCourse(false, "Checkpoint 2", R"({"name": "Traffic Car", "tag": "Traffic",
    "transform": {"position": [0, 0, 10]}, "components": [
      {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider", "size": [1.8, 1.4, 4]}]})");
  Step(4);
  EXPECT_EQ(Manager().currentIndex(), 0);
  EXPECT_EQ(Run().lastCheckpoint, 1);
}

TEST_F(Course, ACheckpointOutsideACourseCannotWork) {
  LogCapture log;
  Load(R"({"objects": [{"name": "Lonely Checkpoint 1", "components": [
    {"type": "BoxCollider", "isTrigger": true}, {"type": "TriggerAction"}]}]})");
  EXPECT_TRUE(log.Contains("Checkmanager can't be found!"));
}

TEST_F(Course, AFinishedWaitPointMovesTheCourseToTheCheckpointAfterTheLastPassed) {
  LoadCourse(false);
  DriveTo(10);
  LogCapture log;
  EventManager::Trigger("ManualTriggerCheckpoint");
  // Every enabled trigger answers with the same number: the first moves the course on.
  EXPECT_EQ(Manager().currentIndex(), 2);
  EXPECT_EQ(log.Count("Checkpoint is ignored."), 1u);
  EXPECT_EQ(Run().lastCheckpoint, 1) << "the answer does not change the last passed";
}

TEST_F(Course, TheBayFitsTheVehicleAndAsksOncePerOccupationOfBothZones) {
  LoadCourse(false);
  PassAllCheckpoints();
  EXPECT_EQ(Obj("Final").transform().localScale(), Vec3(1.5f, 1, 1))
      << "the selected car's parking size";

  EventRecorder bus{"CheckParking", "OutOfWaitPoint"};
  DriveTo(51);  // only the front marker is in
  EXPECT_TRUE(bus.heard.empty());
  DriveTo(50);
  EXPECT_EQ(bus.heard, (Heard{"CheckParking"}));
  Step(30);
  DriveTo(50.2f, 1);
  EXPECT_EQ(bus.heard, (Heard{"CheckParking"})) << "staying in both zones asks no more";

  DriveTo(51);  // the rear marker leaves its zone
  EXPECT_EQ(bus.heard, (Heard{"CheckParking", "OutOfWaitPoint"}));
  DriveTo(50);
  EXPECT_EQ(bus.heard, (Heard{"CheckParking", "OutOfWaitPoint", "CheckParking"}));
}

TEST_F(Course, EachZoneWaitsForItsOwnMarker) {
  LoadCourse(false);
  PassAllCheckpoints();
  EventRecorder bus{"CheckParking"};
  DriveTo(50, 0, true);  // turned round: the rear marker sits in the front zone
  Step(10);
  EXPECT_TRUE(bus.heard.empty());
}

TEST_F(Course, NoCheckWhileARewindIsPendingThenOnTheFrameAfterItClears) {
  LoadCourse(false);
  PassAllCheckpoints();
  EventRecorder bus{"CheckParking"};
  Run().isRewind = true;
  DriveTo(50);
  Step(20);
  EXPECT_TRUE(bus.heard.empty());
  Run().isRewind = false;
  Step();
  EXPECT_EQ(bus.heard, (Heard{"CheckParking"}));
  Step(20);
  EXPECT_EQ(bus.Count("CheckParking"), 1u);
}

TEST_F(Course, TooFastInTheBayParksOnlyAfterLeavingAndComingBackSlowly) {
  LoadCourse(false);
  PassAllCheckpoints();
  EventRecorder bus{"CheckParking", "SuccessfulParking"};
  Rigidbody& body = *Obj("Car").GetComponent<Rigidbody>();
  VehicleController& car = *Obj("Car").GetComponent<VehicleController>();
  // Sliding sideways across the wide zones at 30.5 km/h, then at 29 km/h.
  body.SetVelocity(Vec3(-30.5f / 3.6f, 0, 0));
  DriveTo(50, 3);
  EXPECT_NEAR(car.speed(), 30.5f, 1e-4f);
  Step(10);
  EXPECT_EQ(bus.heard, (Heard{"CheckParking"}));

  DriveTo(51, 3);  // the rear marker leaves
  body.SetVelocity(Vec3(-29.0f / 3.6f, 0, 0));
  DriveTo(50, 3);
  // The supervisor heard the check before the recorder did, so count rather than order.
  EXPECT_EQ(bus.Count("CheckParking"), 2u);
  EXPECT_EQ(bus.Count("SuccessfulParking"), 1u);
  EXPECT_TRUE(Obj("Car").GetComponent<CarManager>()->frozen());
}

}  // namespace
}  // namespace pl
