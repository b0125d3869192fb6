// The indicators as the driver works them (presses on the two buttons, the auto-cancel when
// steering the other way) and the turn-signal areas that judge them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesWorld.h"
#include "engine/physics/VehicleController.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "game/rules/BlinkerArea.h"

namespace pl {
namespace {

using test::Box;
using test::CanvasObject;
using test::XpLog;
using test::XpRecords;

// Builds a one-entry onClick list that calls the named method of the canvas's IndicatorClick, so a
// test press reaches the indicators only by way of the button.
Json ClickCalls(const char* method) {
  return Json::array({{{"target", "Canvas"}, {"component", "IndicatorClick"}, {"method", method}}});
}

// The two indicator buttons, their IndicatorClick and the auto-cancel on one canvas.
Json IndicatorCanvas() {
  Json canvas = CanvasObject(
      "Canvas",
      Json::array(
          {Box("Left", 20, 600, 80, 80,
               Json::array({{{"type", "Image"}},
                            {{"type", "Button"}, {"onClick", ClickCalls("LeftIndicatorClick")}}})),
           Box("Right", 1180, 600, 80, 80,
               Json::array(
                   {{{"type", "Image"}},
                    {{"type", "Button"}, {"onClick", ClickCalls("RightIndicatorClick")}}}))}));
  // IndicatorClick has to sit on the canvas object itself, because ClickCalls names "Canvas" as
  // its target.
  canvas["components"].push_back({{"type", "IndicatorClick"}});
  // The auto-cancel is given the same two buttons that the driver presses.
  canvas["components"].push_back({{"type", "BlinkerSteering"},
                                  {"leftBlinkerButton", "Canvas/Left"},
                                  {"rightBlinkerButton", "Canvas/Right"}});
  return canvas;
}

class TurnSignals : public test::RulesWorld {
 protected:
  // Clicks once per character, in order: 'L' is the left button and any other character the right
  // one. An empty string presses nothing.
  void Press(const std::string& sequence) {
    for (char c : sequence) Click(c == 'L' ? "Canvas/Left" : "Canvas/Right");
  }
  std::pair<bool, bool> Indicators() { return {Run().leftIndicator, Run().rightIndicator}; }
};

// A press toggles its own side and switches the other off: "LLR" goes left on, left off, right on,
// while in "RL" the left takes over from the right.
TEST_F(TurnSignals, PressesSwitchExclusively) {
  struct Case {
    const char* presses;
    bool left, right;
  } cases[] = {
      {"", false, false},   {"L", true, false},  {"R", false, true},  {"LL", false, false},
      {"RR", false, false}, {"RL", true, false}, {"LR", false, true}, {"LLR", false, true},
  };
  for (const Case& c : cases) {
    // Loaded anew for each case, so that an indicator left on by one case does not turn the next
    // case's first press into a switch-off.
    LoadObjects(Json::array({RunState(), IndicatorCanvas()}));
    Press(c.presses);
    EXPECT_EQ(Indicators(), std::make_pair(c.left, c.right)) << "presses " << c.presses;
  }
}

// A vehicle whose steering reaches `angle` degrees at once, at any speed, so the front-left
// wheel shows exactly that angle.
class AutoCancel : public TurnSignals {
 protected:
  void LoadWithVehicle() {
    Json vehicle = {
        {"name", "Vehicle"},
        {"components",
         {{{"type", "Rigidbody"}, {"useGravity", false}},
          {{"type", "BoxCollider"}, {"size", {1.8, 1, 4}}},
          {{"type", "VehicleController"}, {"useKeyboard", false}, {"steerSpeed", 100000}}}},
        {"children",
         {{{"name", "Wheel FL"},
           {"transform", {{"position", {-0.8, -0.3, 1.4}}}},
           {"components", {{{"type", "WheelCollider"}, {"steerFactor", 1}}}}}}}};
    LoadObjects(Json::array({RunState(), IndicatorCanvas(), vehicle}));
    _car = Obj("Vehicle").GetComponent<VehicleController>();
    _wheel = Obj("Vehicle/Wheel FL").GetComponent<WheelCollider>();
    // The wheel exists only once the scene is loaded, so it is handed to the run state here. Each
    // load builds new objects, which is why both pointers are fetched again as well.
    Run().wheelCollider.Reset(_wheel);
  }
  // Sets both steering limits to the size of the angle and steers to full lock, so the sign alone
  // picks the side: -30 gives limits of 30 and a steer of -1. Call it after LoadWithVehicle, which
  // sets the pointers it uses.
  void SteerTo(float angle) {
    _car->maxSteerAngle = _car->highSpeedSteerAngle = angle < 0 ? -angle : angle;
    _car->SetSteer(angle < 0 ? -1.0f : 1.0f);
    // Stops at the first frame that shows the angle, after three at most. A failed ASSERT ends
    // only this helper, not the test that called it.
    for (int i = 0; i < 3 && _wheel->steerAngle() != angle; ++i) Step();
    ASSERT_EQ(_wheel->steerAngle(), angle);
  }

  VehicleController* _car = nullptr;
  WheelCollider* _wheel = nullptr;
};

TEST_F(AutoCancel, SteeringTheOtherWayBeyondTenDegreesPressesTheButtonAgain) {
  struct Case {
    const char* indicator;
    float angle;  // degrees, positive to the right
    bool stillOn;
  } cases[] = {
      {"L", 10.5f, false},  {"L", 10.0f, true},  {"L", -30.0f, true}, {"L", 90.0f, false},
      {"R", -10.5f, false}, {"R", -10.0f, true}, {"R", 30.0f, true},
  };
  for (const Case& c : cases) {
    LoadWithVehicle();
    Press(c.indicator);
    SteerTo(c.angle);
    const bool left = c.indicator[0] == 'L';
    EXPECT_EQ(left ? Run().leftIndicator : Run().rightIndicator, c.stillOn)
        << c.indicator << " at " << c.angle << " degrees";
    // Cancelling one side must not switch on the other.
    EXPECT_FALSE(left ? Run().rightIndicator : Run().leftIndicator);
  }
}

TEST_F(AutoCancel, CancelsThroughTheButtonsClickAsATapWould) {
  LoadWithVehicle();
  Press("L");
  int clicks = 0;
  // Added after the driver's own press, so the count holds only clicks made by the auto-cancel.
  Get<ui::Button>("Canvas/Left").onClick.AddListener([&] { ++clicks; });
  SteerTo(20);
  // The wheel stays at 20 degrees for these frames, so a cancel that ignored the indicator's state
  // would click again and raise the count.
  Step(5);
  EXPECT_FALSE(Run().leftIndicator);
  // Once off, the indicator is left alone: steering on does not press it on again.
  EXPECT_EQ(clicks, 1);
}

class BlinkerAreas : public TurnSignals {
 protected:
  void LoadArea(const char* type, bool enableMinusPoints = true) {
    Json area = Volume("Area", {0, 0, 0}, {6, 3, 6},
                       Json::array({{{"type", "MeshRenderer"}, {"mesh", "Box"}},
                                    {{"type", "BlinkerArea"},
                                     {"_blinkerType", type},
                                     {"enableMinusPoints", enableMinusPoints}}}));
    // The car starts well short of the area, which reaches 3 m either side of the origin, so
    // presses made before the first DriveTo come before entry.
    LoadObjects(Json::array({RunState(), Feed(), IndicatorCanvas(), area, Car("Car", {0, 0, -20}),
                             Car("Traffic", {8, 0, -20}, "Traffic")}));
  }
};

// The indicator is read on entry and the verdict booked on exit. In the first case the left is on
// at entry and pressed off inside, yet the car still earns 50.
TEST_F(BlinkerAreas, JudgedByTheIndicatorAtEntryWhenTheCarLeaves) {
  struct Case {
    const char* name;
    const char* area;
    const char* before;  // presses before entering
    const char* inside;  // presses while inside
    // When false, a wrong indicator books no record and leaves the points at 0.
    bool enableMinusPoints;
    XpLog expected;
  } cases[] = {
      {"required side on, switched off inside",
       "LeftBlinker",
       "L",
       "L",
       true,
       {{"+50XP CORRECT BLINKER USAGE", 50}}},
      {"right area, right on",
       "RightBlinker",
       "R",
       "",
       true,
       {{"+50XP CORRECT BLINKER USAGE", 50}}},
      {"wrong side on", "LeftBlinker", "R", "", true, {{"-50XP WRONG BLINKER USAGE", -50}}},
      {"switched on only inside",
       "LeftBlinker",
       "",
       "L",
       true,
       {{"-50XP WRONG BLINKER USAGE", -50}}},
      {"wrong side on, no penalty set", "LeftBlinker", "R", "", false, {}},
  };
  for (const Case& c : cases) {
    LoadArea(c.area, c.enableMinusPoints);
    Trace::StartCapture();
    Press(c.before);
    DriveTo("Car", {0, 0, 0});
    Press(c.inside);
    EXPECT_EQ(XpRecords(), XpLog{}) << c.name << ": judged before leaving";
    DriveTo("Car", {0, 0, 20});
    EXPECT_EQ(XpRecords(), c.expected) << c.name;
    const int points = c.expected.empty() ? 0 : c.expected[0].points;
    EXPECT_EQ(Run().pointsWon, points) << c.name;
    // The area switches itself off with its verdict, so every case needs a fresh LoadArea.
    EXPECT_FALSE(Obj("Area").activeSelf()) << c.name << ": one verdict per attempt";
  }
}

TEST_F(BlinkerAreas, HiddenAndDeafToAnythingButThePlayer) {
  LoadArea("LeftBlinker");
  EXPECT_FALSE(Obj("Area").GetComponent<MeshRenderer>()->enabled());
  DriveTo("Traffic", {0, 0, 0});
  DriveTo("Traffic", {0, 0, 20});
  EXPECT_EQ(XpRecords(), XpLog{});
  // Still active, since no verdict was given.
  EXPECT_TRUE(Obj("Area").activeSelf());
  // Shows that the traffic car was not even registered as entering, rather than merely left
  // without a verdict.
  EXPECT_FALSE(Obj("Area").GetComponent<BlinkerArea>()->_isEntered);
}

}  // namespace
}  // namespace pl
