// The on-screen controls drive the selected vehicle on a road: the pedals pull and stop it, the
// steer buttons or the on-screen wheel steer it (whichever the steering option chose, the other
// hidden), the gear lever and the keyboard's R key keep gear and lever in step, and the
// speedometer reads the vehicle's speed.
#include "game/controls/DrivingControls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/physics/VehicleController.h"
#include "engine/physics/VehicleInputSettings.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/SteeringSources.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWorld.h"
#include "game/controls/GearLever.h"
#include "support/EventRecorder.h"

namespace pl {
namespace {

using test::Box;
using test::CanvasObject;
using test::EventRecorder;
using test::Heard;

// Builds a canvas of controls at fixed pixel boxes, a long flat road and one car from JSON, then
// works them with simulated touches and keys and checks the car's speed, steer angle and gear. The
// fixture loads the scene on request and not in SetUp, so a test can choose a steering option
// first. Touches go by finger number, so a hold has to be released with the number it began with,
// and input takes effect as frames are stepped. Vehicle settings, steering sources, preferences
// and audio are process-wide state, which TearDown puts back for the next test.
Json HoldButton(const std::string& name, float x, float y, float size) {
  return Box(name, x, y, size, size, {{{"type", "Image"}}, {{"type", "Button"}}});
}

class OnScreenControls : public test::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    AudioDevice::OpenNull();
    PreferencesStore::Install(nullptr);
    VehicleInputSettings::Reset();
  }
  void TearDown() override {
    // The base fixture comes down before the resets below, so a setting changed on its way out is
    // cleared as well.
    UiWorld::TearDown();
    VehicleInputSettings::Reset();
    ui::SteeringSources::Reset();
    PreferencesStore::Install(nullptr);
    AudioDevice::Close();
  }

  void LoadScene() {
    const Json screen = CanvasObject(
        "Screen",
        {HoldButton("Gas", 1100, 450, 150), HoldButton("Brake", 930, 500, 150),
         HoldButton("Handbrake", 930, 300, 100),
         Box("Steer", 0, 0, 1280, 720, Json::array(),
             {HoldButton("Left", 30, 540, 150), HoldButton("Right", 200, 540, 150)}),
         Box("Wheel", 30, 380, 300, 300, {{{"type", "Image"}}, {{"type", "SteeringWheel"}}}),
         Box("Gear", 820, 430, 70, 260,
             {{{"type", "Image"}},
              {{"type", "Scrollbar"}, {"direction", "BottomToTop"}, {"value", 0}},
              {{"type", "GearChange"}},
              {{"type", "GearLever"}}}),
         Box("Speed", 560, 620, 160, 80, {{{"type", "Text"}}, {{"type", "SpeedDisplay"}}})});
    // DrivingControls sits on the canvas itself, not on a control it shows or hides, and is given
    // the controls as paths from the scene root.
    Json root = screen;
    root["components"].push_back({{"type", "DrivingControls"},
                                  {"gas", "Screen/Gas"},
                                  {"brake", "Screen/Brake"},
                                  {"handbrake", "Screen/Handbrake"},
                                  {"steerLeft", "Screen/Steer/Left"},
                                  {"steerRight", "Screen/Steer/Right"},
                                  {"steerButtons", "Screen/Steer"},
                                  {"steeringWheel", "Screen/Wheel"}});
    // The road box is 1 high and centred at -0.5, so its top face lies at height 0. With a length
    // of 2000 it reaches 1000 units either way from the centre, room enough for a few seconds of
    // driving.
    LoadObjects(Json::array(
        {{{"name", "Road"},
          {"transform", {{"position", {0, -0.5, 0}}}},
          {"components", {{{"type", "BoxCollider"}, {"size", {400, 1, 2000}}}}}},
         {{"name", "Vehicles"},
          {"components", {{{"type", "VehicleSelection"}, {"vehicles", {"Vehicles/Car"}}}}},
          {"children", {{{"name", "Car"}, {"template", "Car"}}}}},
         root}));
    Step(60);  // settle on the springs
  }

  // The component pointer is dereferenced unchecked, so LoadScene has to run before this is
  // called.
  VehicleController& Car() { return *Obj("Vehicles/Car").GetComponent<VehicleController>(); }
  // Presses the middle of the control and leaves the finger down until Release is called with the
  // same finger number. Two controls held at once therefore need two numbers.
  void Hold(std::string_view path, int64_t finger) { Down(finger, Centre(path)); }
  void Release(std::string_view path, int64_t finger) { Up(finger, Centre(path)); }
  float Lever() { return Get<ui::Scrollbar>("Screen/Gear").value(); }
};

TEST_F(OnScreenControls, GasPullsTheCarAndBrakeStopsIt) {
  LoadScene();
  // The test never assigns a vehicle: the controls must have taken the one listed by
  // VehicleSelection.
  EXPECT_EQ(Get<DrivingControls>("Screen").vehicle(), &Car());
  Hold("Screen/Gas", 1);
  StepSeconds(2);
  const float pulled = Car().speed();
  // speed() is in km/h, the figure the speedometer rounds. forwardSpeed() carries a sign, so the
  // check after this one rules out a car that gained its speed backwards.
  EXPECT_GT(pulled, 15);
  EXPECT_GT(Car().forwardSpeed(), 0);

  Release("Screen/Gas", 1);
  Hold("Screen/Brake", 2);
  StepSeconds(3);
  EXPECT_LT(Car().speed(), 0.5f);
}

TEST_F(OnScreenControls, HidingTheGasPedalWhileHeldLetsGoOfTheThrottle) {
  LoadScene();
  Hold("Screen/Gas", 1);
  StepSeconds(1.5);
  Obj("Screen/Gas").SetActive(false);  // a crash takes the pedals away
  // One frame passes before the baseline is read, so the hidden pedal has had a chance to let go.
  // Finger 1 is never lifted, which leaves the hiding as the cause of the lost speed.
  Step();
  const float atHide = Car().speed();
  StepSeconds(1);
  EXPECT_LT(Car().speed(), atHide);
}

TEST_F(OnScreenControls, SteerButtonsSteerOnlyInButtonsMode) {
  LoadScene();
  EXPECT_TRUE(Obj("Screen/Steer").activeSelf());
  EXPECT_FALSE(Obj("Screen/Wheel").activeSelf());

  Hold("Screen/Steer/Right", 1);
  StepSeconds(0.5);
  // Steering to the right gives a positive angle and to the left a negative one.
  EXPECT_GT(Car().steerAngle(), 20);
  // Both thumbs down: they cancel, whichever was pressed first.
  Hold("Screen/Steer/Left", 2);
  StepSeconds(0.5);
  EXPECT_NEAR(Car().steerAngle(), 0, 0.5);
  // Left is still held, so lifting the right thumb must swing the wheels over to the left and not
  // leave them centred.
  Release("Screen/Steer/Right", 1);
  StepSeconds(0.5);
  EXPECT_LT(Car().steerAngle(), -20);
  Release("Screen/Steer/Left", 2);
  StepSeconds(0.5);
  EXPECT_NEAR(Car().steerAngle(), 0, 0.5);
}

TEST_F(OnScreenControls, EachSteeringOptionShowsItsOwnControl) {
  LoadScene();
  struct Case {
    bool wheel, tilt;
    bool buttonsShown, wheelShown;
  };
  // Every row sets both flags, so no row depends on what the one before it chose. The last row
  // returns to the buttons after two modes that hid them, which proves that they come back. A
  // failure prints the flags as two digits: 10 means wheel on, tilt off.
  const Case cases[] = {
      {true, false, false, true},
      {false, true, false, false},
      {false, false, true, false},
  };
  for (const Case& c : cases) {
    VehicleInputSettings::SetUseSteeringWheel(c.wheel);
    VehicleInputSettings::SetUseTilt(c.tilt);
    Step();
    EXPECT_EQ(Obj("Screen/Steer").activeSelf(), c.buttonsShown) << c.wheel << c.tilt;
    EXPECT_EQ(Obj("Screen/Wheel").activeSelf(), c.wheelShown) << c.wheel << c.tilt;
  }
}

TEST_F(OnScreenControls, TheOnScreenWheelSteersInWheelMode) {
  // Set before loading, so the scene comes up with the wheel already chosen.
  VehicleInputSettings::SetUseSteeringWheel(true);
  LoadScene();
  const Vec2 centre = Centre("Screen/Wheel");
  // A quarter turn clockwise, held there.
  Down(1, centre + Vec2(0, -120));
  Step();
  for (int i = 1; i <= 10; ++i) {
    // The angle is measured clockwise from the top of the wheel, and screen y grows downwards. At
    // i = 5 it is about 0.785, which puts the finger near (85, -85) from the centre; at i = 10 it
    // is a quarter turn, at (120, 0). Moving 9 degrees a frame gives the wheel a path to follow,
    // where one jump would show just the end point.
    const float a = 1.5707963f * static_cast<float>(i) / 10.0f;
    MoveTo(1, centre + Vec2(120 * std::sin(a), -120 * std::cos(a)));
    Step();
  }
  StepSeconds(0.5);
  EXPECT_NEAR(VehicleInputSettings::wheelSteer(), 0.5f, 0.05f);
  EXPECT_GT(Car().steerAngle(), 10);
}

TEST_F(OnScreenControls, TheKeyboardStillDrives) {
  LoadScene();
  // No pedal is touched, so the idle on-screen controls must not cancel what the axis asks for.
  Input::SetAxis(Axis::Throttle, 1);
  StepSeconds(2);
  EXPECT_GT(Car().speed(), 15);
}

TEST_F(OnScreenControls, TheLeverSetsTheGear) {
  LoadScene();
  // The lever box is 260 high, so 120 below and 125 above its centre both fall inside the
  // half-height of 130. The bar runs bottom to top, hence the larger y is the end with value 0.
  const Vec2 bottom = Centre("Screen/Gear") + Vec2(0, 120);
  const Vec2 top = Centre("Screen/Gear") - Vec2(0, 125);
  Drag(bottom, top, 10);
  EXPECT_EQ(Car().gear(), VehicleGear::Reverse);
  Hold("Screen/Gas", 1);
  StepSeconds(1.5);
  // The same gas pedal now pulls backwards, which shows as a negative forward speed.
  EXPECT_LT(Car().forwardSpeed(), -3);
  Release("Screen/Gas", 1);
  Drag(top, bottom, 10);
  EXPECT_EQ(Car().gear(), VehicleGear::Drive);
  // The threshold itself belongs to Reverse: 0.74 is still Drive, 0.75 is not.
  EXPECT_EQ(GearLever::GearAt(0.74f), VehicleGear::Drive);
  EXPECT_EQ(GearLever::GearAt(0.75f), VehicleGear::Reverse);
}

TEST_F(OnScreenControls, TheLeverFollowsTheKeyboardWithOneCameraEventPerChange) {
  LoadScene();
  // Recording starts after the scene has loaded and settled, so events from loading are not
  // counted.
  EventRecorder bus{"SwitchFrontCamera", "SwitchBackCamera"};
  // The key stays down for one frame so that the press is seen, and the two frames after its
  // release give the lever time to follow the gear.
  Key(Key::R, true);
  Step();
  Key(Key::R, false);
  Step(2);
  EXPECT_EQ(Car().gear(), VehicleGear::Reverse);
  EXPECT_GE(Lever(), 0.75f);
  // The lever crosses the threshold here without being touched. A single event shows that its
  // following the gear does not set off a second change.
  EXPECT_EQ(bus.heard, (Heard{"SwitchFrontCamera"}));

  Key(Key::R, true);
  Step();
  Key(Key::R, false);
  Step(2);
  EXPECT_EQ(Car().gear(), VehicleGear::Drive);
  EXPECT_LT(Lever(), 0.75f);
  // The recorder was not cleared, so the list holds both changes in the order they came.
  EXPECT_EQ(bus.heard, (Heard{"SwitchFrontCamera", "SwitchBackCamera"}));
}

TEST_F(OnScreenControls, TheSpeedometerShowsWholeKilometresPerHour) {
  LoadScene();
  EXPECT_EQ(Get<ui::Text>("Screen/Speed").text, "0");
  Hold("Screen/Gas", 1);
  StepSeconds(2);
  Release("Screen/Gas", 1);
  Step();
  // The frame stepped after the release refreshes the text, and the speed is read with no frame in
  // between, so both describe the same moment. Rounding is to the nearest whole number: 41.6 reads
  // "42".
  EXPECT_EQ(Get<ui::Text>("Screen/Speed").text, std::to_string(std::lround(Car().speed())));
  EXPECT_NE(Get<ui::Text>("Screen/Speed").text, "0");
}

}  // namespace
}  // namespace pl
