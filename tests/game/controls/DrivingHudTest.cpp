// The driving screen template as the player meets it, in the HUD preview scene (the screen, a
// run state and referee, and a car on a plane): the scripted session drives the car from the
// gas pedal and works the indicator and seat-belt buttons; the screen follows the run's events;
// each steering option lays the controls out without overlaps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/VehicleController.h"
#include "engine/physics/VehicleInputSettings.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRaster.h"
#include "engine/ui/UiWorld.h"
#include "game/controls/SpeedLimitWarning.h"
#include "game/core/EventManager.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/level/GameEvents.h"
#include "game/level/GameTimer.h"
#include "game/rules/MessageDialog.h"
#include "support/EventRecorder.h"
#include "support/RunCommand.h"

namespace pl {
namespace {

using test::EventRecorder;
using test::Heard;

class DrivingScreen : public test::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    AudioDevice::OpenNull();
    PreferencesStore::Install(nullptr);
    VehicleInputSettings::Reset();
    Trace::StartCapture();
  }
  void TearDown() override {
    UiWorld::TearDown();
    StaticHelper::gameMode = 1;
    VehicleInputSettings::Reset();
    PreferencesStore::Install(nullptr);
    AudioDevice::Close();
  }
  void LoadPreview() {
    Load(SceneLoader::ReadJsonFile(test::kTestScenes + "HudPreview.json").dump(), "HudPreview");
    Step();
  }
  VehicleController& Car() { return *Obj("Vehicles/Car").GetComponent<VehicleController>(); }
  const std::string& TextOf(std::string_view path) { return Get<ui::Text>(path).text; }
};

TEST_F(DrivingScreen, TheScriptedSessionDrivesTheCarFromTheGasPedal) {
  LoadPreview();
  EventRecorder bus{"CarMoved"};
  ScriptedInput script = ScriptedInput::FromFile(test::kTestScenes + "HudPreviewInput.json");
  FrameLoop::SetInputHook([&script] {
    Input::BeginFrame();
    script.Apply(Time::frameCount(), Time::time());
  });
  Step(129);  // frame 130: two seconds on the gas
  EXPECT_EQ(bus.heard, (Heard{"CarMoved"}));
  EXPECT_TRUE(GameTimer::instance()->isRunning());
  EXPECT_GT(Car().speed(), 15);
  EXPECT_GT(Car().forwardSpeed(), 0);
  EXPECT_EQ(TextOf("HUD/Speed/Value"), std::to_string(std::lround(Car().speed())));

  Step(40);  // frame 170: the indicator and the belt, then braking
  EXPECT_TRUE(StaticHelper::instance()->leftIndicator);
  EXPECT_TRUE(StaticHelper::instance()->seatBeltOn);
  Step(120);
  EXPECT_LT(Car().speed(), 0.5f);
  EXPECT_EQ(bus.heard, (Heard{"CarMoved"}));        // only the first press starts the run
  EXPECT_FALSE(Obj("HUD/Seat Belt").activeSelf());  // gone once its sound has ended
  EXPECT_TRUE(script.Finished());
}

TEST_F(DrivingScreen, TheScreenFollowsTheRun) {
  SaveSystem::AddPoints(1250, true);
  LoadPreview();
  EXPECT_EQ(TextOf("HUD/Coins/Value"), "1250");
  EXPECT_EQ(TextOf("HUD/Points/Value"), "0");
  EXPECT_FALSE(Obj("HUD/XP Feed/Panel").activeSelf());

  MessageDialog::instance()->AddMessage("+50XP CORRECT BLINKER USAGE", 50);
  Step();
  EXPECT_TRUE(Obj("HUD/XP Feed/Panel").activeSelf());
  EXPECT_EQ(TextOf("HUD/XP Feed/Panel/Line"), "+50XP CORRECT BLINKER USAGE");
  EXPECT_EQ(TextOf("HUD/Points/Value"), "50");

  VehicleInputSettings::SetUseSteeringWheel(true);
  Step();
  EventManager::Trigger("RestartByCollision");
  EXPECT_FALSE(Obj("HUD/Gas").activeSelf());
  EXPECT_FALSE(Obj("HUD/Brake").activeSelf());
  EXPECT_EQ(Get<ui::Image>("HUD/Steering Wheel").color.a, 0);
  EventManager::Trigger("StopRewind");
  EXPECT_TRUE(Obj("HUD/Gas").activeSelf());
  EXPECT_TRUE(Obj("HUD/Brake").activeSelf());
  EXPECT_EQ(Get<ui::Image>("HUD/Steering Wheel").color.a, 1);

  Click("HUD/Pause");
  EXPECT_TRUE(Get<GameEvents>("GameManager").paused);
  EXPECT_FALSE(Obj("HUD/Gas").activeSelf());
}

// A lesson starts with a reminder to buckle up: the line shows and the button pulses until the
// belt is fastened; free driving, which books nothing, shows none.
TEST_F(DrivingScreen, TheSeatBeltReminderShowsUntilTheBeltIsFastened) {
  LoadPreview();
  const float restGreen = 0x2a / 255.0f;  // the button's own colour, #b02a2acc
  EXPECT_TRUE(Obj("HUD/Belt Reminder").activeSelf());
  EXPECT_EQ(TextOf("HUD/Belt Reminder/Line"), "FASTEN YOUR SEAT BELT");
  bool pulsed = false;
  for (int i = 0; i < 40; ++i) {
    Step();
    pulsed = pulsed || Get<ui::Image>("HUD/Seat Belt").color.g > restGreen + 0.1f;
  }
  EXPECT_TRUE(pulsed);

  Click("HUD/Seat Belt");
  Step();
  EXPECT_FALSE(Obj("HUD/Belt Reminder").activeSelf());
  EXPECT_NEAR(Get<ui::Image>("HUD/Seat Belt").color.g, restGreen, 1e-3f);

  StaticHelper::gameMode = 0;
  LoadPreview();
  Step();
  EXPECT_FALSE(Obj("HUD/Belt Reminder").activeSelf());
}

// Above the limit in force the limit sign pulses and beeps, before any penalty is booked; at
// or below it the sign rests.
TEST_F(DrivingScreen, TheLimitSignWarnsOnlyAboveTheLimit) {
  LoadPreview();
  auto& warning = Get<SpeedLimitWarning>("HUD/Speed Limit");
  const Color rest = Get<ui::Image>("HUD/Speed Limit").color;
  StaticHelper::instance()->currentSpeedLimit = 30;
  Input::SetAxis(Axis::Throttle, 1);  // the keyboard's gas
  bool beeped = false;
  for (int frames = 0; frames < 600 && Car().speed() <= 36; ++frames) {
    Step();
    ASSERT_EQ(warning.warning(), Car().speed() > 30) << "at " << Car().speed() << " km/h";
    beeped = beeped || Get<AudioSource>("HUD/Speed Limit").isPlaying();
    if (!warning.warning()) {
      EXPECT_FALSE(beeped) << "no beep below the limit";
    }
  }
  ASSERT_GT(Car().speed(), 36);
  EXPECT_TRUE(beeped);
  Input::SetAxis(Axis::Throttle, 0);
  bool pulsed = false;
  for (int i = 0; i < 20; ++i) {
    Step();
    pulsed = pulsed || Get<ui::Image>("HUD/Speed Limit").color.g > rest.g + 0.1f;
  }
  EXPECT_TRUE(pulsed);

  StaticHelper::instance()->currentSpeedLimit = 70;  // a faster zone: no longer over
  Step();
  EXPECT_FALSE(warning.warning());
  EXPECT_EQ(Get<ui::Image>("HUD/Speed Limit").color.g, rest.g);
}

TEST_F(DrivingScreen, TheGearLeverPutsTheCarInReverse) {
  LoadPreview();
  EventRecorder bus{"SwitchFrontCamera", "SwitchBackCamera"};
  const Vec2 lever = Centre("HUD/Gear");
  Drag(lever + Vec2(0, 100), lever - Vec2(0, 110), 8);
  EXPECT_EQ(Car().gear(), VehicleGear::Reverse);
  EXPECT_EQ(bus.heard, (Heard{"SwitchFrontCamera"}));
}

// Every control a thumb presses, by steering option, and every display: inside the screen and
// clear of one another, the controls thumb-sized.
TEST_F(DrivingScreen, EachSteeringOptionLaysTheControlsOutWithoutOverlaps) {
  const std::vector<std::string> always = {"HUD/Pause",    "HUD/Gas",          "HUD/Brake",
                                           "HUD/Gear",     "HUD/Blinker Left", "HUD/Blinker Right",
                                           "HUD/Seat Belt"};
  const std::vector<std::string> cameraButtons = {"HUD/Camera Views/Camera", "HUD/Camera Views/Top",
                                                  "HUD/Camera Views/Left", "HUD/Camera Views/Right",
                                                  "HUD/Camera Views/Back"};
  const std::vector<std::string> displays = {"HUD/Timer",  "HUD/XP Feed",     "HUD/Coins",
                                             "HUD/Points", "HUD/Speed Limit", "HUD/Speed",
                                             "HUD/Plate"};
  const struct {
    int option;
    std::vector<std::string> steering, hidden;
  } cases[] = {
      {0, {"HUD/Steer Buttons/Left", "HUD/Steer Buttons/Right"}, {"HUD/Steering Wheel"}},
      {1, {}, {"HUD/Steering Wheel", "HUD/Steer Buttons"}},
      {2, {"HUD/Steering Wheel"}, {"HUD/Steer Buttons"}},
  };
  StaticHelper::gameMode = 0;  // free driving places the car, which applies the option
  for (const auto& c : cases) {
    SCOPED_TRACE("steering option " + std::to_string(c.option));
    SaveSystem::SetSteering(c.option);
    LoadPreview();
    Step();
    for (const std::string& path : c.hidden) EXPECT_FALSE(Obj(path).activeInHierarchy()) << path;
    std::vector<std::string> shown = always;
    shown.insert(shown.end(), c.steering.begin(), c.steering.end());
    shown.insert(shown.end(), cameraButtons.begin(), cameraButtons.end());
    const size_t controls = shown.size();
    shown.insert(shown.end(), displays.begin(), displays.end());
    for (size_t i = 0; i < shown.size(); ++i) {
      ASSERT_TRUE(Obj(shown[i]).activeInHierarchy()) << shown[i];
      const ui::UiRect a = ui::RectTransform::RectOf(Obj(shown[i]));
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.max().x <= 1280 && a.max().y <= 720) << shown[i];
      if (i < controls) {
        EXPECT_GE(a.width, 76) << shown[i] << " is too small for a thumb";
      }
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const ui::UiRect b = ui::RectTransform::RectOf(Obj(shown[j]));
        const bool apart =
            a.max().x <= b.x || b.max().x <= a.x || a.max().y <= b.y || b.max().y <= a.y;
        EXPECT_TRUE(apart) << shown[i] << " overlaps " << shown[j];
      }
    }
  }
}

// The timer's widest text ("00:16:100": a millisecond part rounds up to 100) fits its box and
// stays clear of the star badge beside it.
TEST_F(DrivingScreen, TheWidestTimeFitsBesideTheStarBadge) {
  LoadPreview();
  const ui::Text& time = Get<ui::Text>("HUD/Timer/Time");
  ui::TextStyle style;
  style.fontSize = time.fontSize;
  style.bold = time.fontStyle == ui::FontStyle::Bold;
  const Vec2 size = ui::TextRaster::Measure("00:16:100", style);
  const ui::UiRect box = ui::RectTransform::RectOf(Obj("HUD/Timer/Time"));
  const ui::UiRect badge = ui::RectTransform::RectOf(Obj("HUD/Timer/Stars"));
  EXPECT_LE(size.x, box.width);
  EXPECT_LE(box.x + size.x, badge.x);
}

TEST(DrivingScreenProgram, RunsHeadlessWithItsScript) {
  const std::string trace = ::testing::TempDir() + "hud-preview-trace.jsonl";
  const std::string cmd = std::string(PARKLINE_BINARY) + " --headless --scene " +
                          test::kTestScenes + "HudPreview.json --input " + test::kTestScenes +
                          "HudPreviewInput.json" + " --frames 300 --data-dir " +
                          ::testing::TempDir() + "hud-preview --trace " + trace + " 2>&1";
  const auto [code, output] = test::RunCommand(cmd);
  EXPECT_EQ(code, 0) << output;
  EXPECT_EQ(output.find("[error]"), std::string::npos) << output;
  EXPECT_NE(output.find("Call CarMoved event."), std::string::npos) << output;
}

}  // namespace
}  // namespace pl
