// Wait points on a course of three checkpoints: the 3-second stand with both zones holding the
// car, the reset when the car's rear leaves, no count while a rewind is pending or while the
// course does not show the wait point, and a wait point first, in the middle and last of the
// course, each of which must let the lesson reach its bay.
#include <gtest/gtest.h>

#include <string>

#include "RulesWorld.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "game/level/CheckpointManager.h"
#include "game/level/ParkingZone.h"
#include "game/rules/WaitPoint.h"

namespace pl {
namespace {

constexpr float kSpacing = 20;  // metres between checkpoints along z
// Scale of the wait point along z: its zones grow by this, and the car still fits them.
constexpr float kParkingLength = 1.25f;

float CheckpointZ(int number) {
  return kSpacing * static_cast<float>(number - 1);
}

class WaitPoints : public test::RulesWorld {
 protected:
  // Checkpoints 1 to 3 in gate style, `waitPoint` of them a wait point, the others passage
  // triggers; the bay, the countdown display and the car 30 m before the first checkpoint.
  void LoadCourse(int waitPoint) {
    Json checkpoints = Json::array(), list = Json::array();
    for (int n = 1; n <= 3; ++n) {
      const std::string name = "Checkpoint " + std::to_string(n);
      list.push_back("Course/" + name);
      if (n != waitPoint) {
        checkpoints.push_back(Volume(name, {0, 0, CheckpointZ(n)}, {6, 3, 1},
                                     Json::array({{{"type", "MeshRenderer"}, {"mesh", "Box"}},
                                                  {{"type", "TriggerAction"}}})));
        continue;
      }
      // The front zone is deep and the rear one shallow, so that moving the car forward by
      // 1.2 m takes only its rear out (the car's markers are 1.8 m from its centre; the zones
      // are scaled by kParkingLength).
      const std::string path = "Course/" + name;
      Json front = Volume("Front", {0, 0, 1.8f}, {4, 3, 3},
                          Json::array({{{"type", "ParkingZone"}, {"_type", "FrontParkingZone"}}}));
      Json rear = Volume("Rear", {0, 0, -1.8f}, {4, 3, 1},
                         Json::array({{{"type", "ParkingZone"}, {"_type", "RearParkingZone"}}}));
      checkpoints.push_back({{"name", name},
                             {"transform", {{"position", {0, 0, CheckpointZ(n)}}}},
                             {"components",
                              {{{"type", "MeshRenderer"}, {"mesh", "Box"}},
                               {{"type", "WaitPoint"},
                                {"_frontZone", path + "/Front"},
                                {"_rearZone", path + "/Rear"},
                                {"countdownText", "Countdown/Digits"}}}},
                             {"children", {front, rear}}});
    }
    Json course = {
        {"name", "Course"},
        {"components",
         {{{"type", "CheckpointManager"}, {"_checkpoints", list}, {"_finalCheckpoint", "Bay"}}}},
        {"children", checkpoints}};
    Json countdown = {{"name", "Countdown"},
                      {"children", {{{"name", "Digits"}, {"components", {{{"type", "Text"}}}}}}}};
    // The wait point takes the selected vehicle's parking size as its scale.
    Json selection = {
        {"name", "Selection"},
        {"components",
         Json::array({{{"type", "VehicleSelection"}, {"vehicles", Json::array({"Vehicle"})}}})}};
    Json vehicle = {
        {"name", "Vehicle"},
        {"active", false},
        {"components",
         Json::array({{{"type", "CarManager"}, {"_parkingSize", {1, 1, kParkingLength}}}})}};
    LoadObjects(Json::array({RunState(),
                             selection,
                             vehicle,
                             course,
                             {{"name", "Bay"}},
                             countdown,
                             Car("Car", {0, 0, -30})}));
    _waitPoint = "Course/Checkpoint " + std::to_string(waitPoint);
  }

  CheckpointManager& Course() { return *Obj("Course").GetComponent<CheckpointManager>(); }
  bool Holds() {
    auto* wait = Obj(_waitPoint).GetComponent<WaitPoint>();
    return wait->_frontZone->GetState() && wait->_rearZone->GetState();
  }
  // The countdown as the driver sees it: "" while hidden.
  std::string Shown() {
    SceneObject& digits = Obj("Countdown/Digits");
    return digits.activeSelf() ? digits.GetComponent<ui::Text>()->text : "";
  }
  // Places the car and steps until both zones of the wait point hold it: that frame is 0.
  void StandInWaitPoint(float offset = 0) {
    Place("Car", Obj(_waitPoint).transform().position() + Vec3(0, 0, offset));
    for (int i = 0; i < 3 && !Holds(); ++i) Step();
    ASSERT_TRUE(Holds());
  }
  // Through a passage checkpoint and out of it again.
  void DriveThrough(int number) {
    DriveTo("Car", {0, 0, CheckpointZ(number)});
    DriveTo("Car", {0, 0, CheckpointZ(number) + kSpacing / 2});
  }

  std::string _waitPoint;
};

TEST_F(WaitPoints, ShowsThreeTwoOneAndMovesOnExactlyThreeSecondsAfterBothZonesHoldTheCar) {
  LoadCourse(2);
  DriveThrough(1);
  ASSERT_EQ(Course().currentIndex(), 1);
  test::EventRecorder heard({"ManualTriggerCheckpoint"});
  EXPECT_EQ(Obj(_waitPoint).transform().localScale(), Vec3(1, 1, kParkingLength));
  StandInWaitPoint();
  EXPECT_EQ(Shown(), "3");
  for (int frame = 1; frame < 180; ++frame) {
    Step();
    const char* expected = frame < 60 ? "3" : frame < 120 ? "2" : "1";
    ASSERT_EQ(Shown(), expected) << "frame " << frame;
    ASSERT_EQ(Course().currentIndex(), 1) << "frame " << frame;
  }
  Step();  // 3 s
  EXPECT_EQ(Course().currentIndex(), 2);
  EXPECT_EQ(heard.heard, test::Heard{"ManualTriggerCheckpoint"});
  EXPECT_EQ(Shown(), "") << "0 is never seen";
  EXPECT_FALSE(Obj(_waitPoint).activeSelf());
  EXPECT_EQ(Run().lastCheckpoint, 2);
}

TEST_F(WaitPoints, RearLeavingAtTwoAndAHalfSecondsResetsTheCount) {
  LoadCourse(2);
  DriveThrough(1);
  StandInWaitPoint();
  Step(150);
  ASSERT_EQ(Shown(), "1");
  Place("Car", Obj(_waitPoint).transform().position() + Vec3(0, 0, 1.2f));
  auto* wait = Obj(_waitPoint).GetComponent<WaitPoint>();
  for (int i = 0; i < 3 && wait->_rearZone->GetState(); ++i) Step();
  ASSERT_FALSE(wait->_rearZone->GetState());
  ASSERT_TRUE(wait->_frontZone->GetState());
  EXPECT_EQ(Shown(), "");
  Step(60);  // well past the 3 s of the first stand
  EXPECT_EQ(Course().currentIndex(), 1);
  EXPECT_EQ(Shown(), "");

  StandInWaitPoint();
  EXPECT_EQ(Shown(), "3");
  Step(179);
  EXPECT_EQ(Course().currentIndex(), 1);
  Step();
  EXPECT_EQ(Course().currentIndex(), 2);
}

TEST_F(WaitPoints, NoCountWhileRewindingOrWhileTheCourseDoesNotShowIt) {
  struct Case {
    const char* name;
    int waitPoint;
    bool rewind;
    int passedFirst;  // checkpoints driven through before
  } cases[] = {
      {"a rewind is pending", 2, true, 1},
      {"not yet among the shown checkpoints", 3, false, 0},
  };
  for (const Case& c : cases) {
    LoadCourse(c.waitPoint);
    for (int n = 1; n <= c.passedFirst; ++n) DriveThrough(n);
    Run().isRewind = c.rewind;
    StandInWaitPoint();
    for (int frame = 0; frame < 240; ++frame) {
      ASSERT_EQ(Shown(), "") << c.name << ", frame " << frame;
      Step();
    }
    EXPECT_EQ(Course().currentIndex(), c.passedFirst) << c.name;
    EXPECT_TRUE(Obj(_waitPoint).activeSelf()) << c.name;
  }
}

TEST_F(WaitPoints, CountStartsOnceTheRewindIsOverIfTheCarStillStandsInside) {
  LoadCourse(2);
  DriveThrough(1);
  Run().isRewind = true;
  StandInWaitPoint();
  Step(60);
  Run().isRewind = false;
  Step();
  EXPECT_EQ(Shown(), "3");
  Step(180);
  EXPECT_EQ(Course().currentIndex(), 2);
}

TEST_F(WaitPoints, FirstInTheMiddleOrLastTheLessonReachesItsBay) {
  for (int waitPoint : {1, 2, 3}) {
    LoadCourse(waitPoint);
    LogCapture log;
    for (int n = 1; n <= 3; ++n) {
      if (n != waitPoint) {
        DriveThrough(n);
        continue;
      }
      StandInWaitPoint();
      Step(181);
      EXPECT_EQ(Course().currentIndex(), n) << "wait point " << waitPoint;
      EXPECT_EQ(Run().lastCheckpoint, n) << "wait point " << waitPoint;
      DriveTo("Car", {0, 0, CheckpointZ(n) + kSpacing / 2});
    }
    EXPECT_TRUE(Obj("Bay").activeSelf()) << "wait point " << waitPoint;
    EXPECT_EQ(log.Count("Checkpoints is ended."), 1u) << "wait point " << waitPoint;
    EXPECT_EQ(Run().lastCheckpoint, 3) << "wait point " << waitPoint;
  }
}

}  // namespace
}  // namespace pl
