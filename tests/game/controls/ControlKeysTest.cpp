// The driving screen from the keyboard and a game controller, in the HUD preview scene: every
// on-screen control answers its key, a rebound key drives the car where the old one no longer
// does, and the speedometer shows mph when the player chose it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/input/InputBindings.h"
#include "engine/physics/VehicleController.h"
#include "engine/physics/VehicleInputSettings.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWorld.h"
#include "game/cameras/CameraManager.h"
#include "game/controls/ControlBindings.h"
#include "game/controls/SpeedDisplay.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/level/GameEvents.h"
#include "support/RunCommand.h"

namespace pl {
namespace {

// Fixture for driving by key and pad on top of UiWorld's queued input. Preferences, bindings and
// vehicle input settings are global state that outlives a scene, so they are reset on both sides
// of every test.
class DrivingKeys : public test::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    AudioDevice::OpenNull();
    PreferencesStore::Install(nullptr);
    VehicleInputSettings::Reset();
    // Installing reads the stored bindings, so the preferences are replaced first; otherwise a key
    // remapped by an earlier test could come back here.
    ControlBindings::Install();
  }
  void TearDown() override {
    // The base tear-down goes first, so the bindings and the audio device are still there while it
    // runs.
    UiWorld::TearDown();
    InputBindings::Clear();
    VehicleInputSettings::Reset();
    PreferencesStore::Install(nullptr);
    AudioDevice::Close();
  }
  void LoadPreview() {
    Load(SceneLoader::ReadJsonFile(test::kTestScenes + "HudPreview.json").dump(), "HudPreview");
    Step();
  }
  VehicleController& Car() { return *Obj("Vehicles/Car").GetComponent<VehicleController>(); }
  // The parameter type needs its pl:: because UiWorld's method Key hides the enum in this scope.
  // The press lands in the first frame stepped and the key stays down until the release is
  // replayed by the last Step, so nothing is left queued on return.
  void Hold(pl::Key key, double seconds) {
    Key(key, true);
    StepSeconds(seconds);
    Key(key, false);
    Step();
  }
  // Press and release need a Step each: queued together, both would be replayed in the same input
  // phase.
  void Press(pl::Key key) {
    Key(key, true);
    Step();
    Key(key, false);
    Step();
  }
};

TEST_F(DrivingKeys, EveryOnScreenControlAnswersItsKey) {
  struct Case {
    const char* what;
    pl::Key key;
    // Looks its object up at each call, because every case loads the scene anew.
    std::function<bool()> done;
  };
  const Case cases[] = {
      {"seat belt", Key::B, [] { return StaticHelper::instance()->seatBeltOn; }},
      {"left indicator", Key::Q, [] { return StaticHelper::instance()->leftIndicator; }},
      {"right indicator", Key::E, [] { return StaticHelper::instance()->rightIndicator; }},
      {"gear", Key::R, [this] { return Car().gear() == VehicleGear::Reverse; }},
      {"pause", Key::Tab, [this] { return Get<GameEvents>("GameManager").paused; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadPreview();
    Step(10);
    // The controls start off, so a true result below comes from this key and not from the case
    // before.
    ASSERT_FALSE(c.done());
    Press(c.key);
    Step(5);
    EXPECT_TRUE(c.done());
  }
}

// A key clicks its control only where a tap could: shown, and not under a dialog; and one press
// clicks one control, even where two answer the same action.
TEST_F(DrivingKeys, AKeyClicksOnlyAControlATapCouldReach) {
  // Each button's click calls Hit on its own CallLog, so the heard list names the buttons clicked,
  // in order.
  auto button = [](const char* name, int x, const char* action, bool active = true) {
    return std::string(R"({"name": ")") + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "RectTransform", "anchoredPosition": [)" +
           std::to_string(x) + R"(, 0], "sizeDelta": [80, 80]}, {"type": "Image"},
           {"type": "Button", "onClick": [{"target": "Canvas/)" +
           name +
           R"(", "component": "CallLog", "method": "Hit"}]}, {"type": "CallLog", "label": ")" +
           name + R"("}, {"type": "KeyControl", "action": ")" + action + R"("}]})";
  };
  Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
       button("Belt", -400, "seat_belt") + "," + button("Hidden", -300, "indicator_left", false) +
       "," + button("First", 0, "pause") + "," + button("Second", 200, "pause") + "," +
       R"({"name": "Dialog", "active": false, "components": [{"type": "RectTransform",
           "sizeDelta": [100, 100]}, {"type": "CanvasGroup", "modal": true}, {"type": "Image"}]}
       ]}]})");
  Step();
  // B and Tab add one entry each; Q belongs to the inactive button and adds none, which makes two.
  Press(Key::B);
  Press(Key::Q);
  Press(Key::Tab);
  ASSERT_EQ(test::CallLog::heard.size(), 2u);
  EXPECT_EQ(test::CallLog::heard[0], "Belt");
  // Either of the two pause buttons may take the press; the test fixes no order between them.
  EXPECT_TRUE(test::CallLog::heard[1] == "First" || test::CallLog::heard[1] == "Second");

  // Belt, at x -400, lies well outside the 100-pixel dialog, so it is the modal group and not
  // overlap that must stop its key.
  Obj("Canvas/Dialog").SetActive(true);
  Step();
  Press(Key::B);
  Press(Key::Tab);
  EXPECT_EQ(test::CallLog::heard.size(), 2u);
}

TEST_F(DrivingKeys, AControllerButtonWorksItsControlAndCanBeMoved) {
  LoadPreview();
  Pad(PadButton::X, true);
  Step();
  Pad(PadButton::X, false);
  Step();
  EXPECT_TRUE(StaticHelper::instance()->seatBeltOn);

  InputBindings::BindPad(*InputBindings::Find("indicator_left"), PadButton::Y);
  // Y is never released here: held over two frames it must still toggle the indicator just once.
  Pad(PadButton::Y, true);
  Step(2);
  EXPECT_TRUE(StaticHelper::instance()->leftIndicator);
  EXPECT_EQ(Car().gear(), VehicleGear::Drive);  // Y left the gear toggle
}

TEST_F(DrivingKeys, ARemappedKeyDrivesTheCarAndTheOldOneNoLonger) {
  InputBindings::BindKey(*InputBindings::Find("gas"), Key::J);
  ControlBindings::Save();
  // As the next start finds it.
  InputBindings::Clear();
  ControlBindings::Install();
  LoadPreview();
  // Up and W are both default gas keys, so each has to be dead after the remap.
  Hold(Key::Up, 1);
  Hold(Key::W, 1);
  EXPECT_LT(Car().speed(), 1);
  Hold(Key::J, 2);
  EXPECT_GT(Car().speed(), 10);
}

TEST_F(DrivingKeys, TheSpeedometerShowsMphWhenChosenAndTheRulesKeepKmh) {
  LoadPreview();
  Hold(Key::Up, 2.5);
  // References into the live labels, so each later check reads the current text; they hold only
  // while this scene stays loaded.
  const auto& value = Get<ui::Text>("HUD/Speed/Value").text;
  const auto& unit = Get<ui::Text>("HUD/Speed/Unit").text;
  // Enough speed for the units to round apart: 15 km/h is about 9 mph, while 1 km/h would show as
  // 1 in both.
  ASSERT_GT(Car().speed(), 15);
  EXPECT_EQ(value, std::to_string(std::lround(Car().speed())));
  EXPECT_EQ(unit, "km/h");

  SaveSystem::SetSpeedUnits(SaveSystem::kUnitsMph);
  Step();
  // The car's own speed stays in km/h; only the label is converted.
  EXPECT_EQ(value, std::to_string(std::lround(Car().speed() * SpeedDisplay::kMphPerKmh)));
  EXPECT_NE(value, std::to_string(std::lround(Car().speed())));
  EXPECT_EQ(unit, "mph");

  SaveSystem::SetSpeedUnits(SaveSystem::kUnitsKmh);
  Step();
  EXPECT_EQ(value, std::to_string(std::lround(Car().speed())));
  EXPECT_EQ(unit, "km/h");
}

// A stored binding naming a key this build does not know keeps that action on its default and
// the other stored bindings still apply.
TEST_F(DrivingKeys, ABadStoredBindingKeepsTheDefault) {
  // One unknown name rejects the action's whole entry: "Up Banana" gives back "Up W", not "Up"
  // alone, and the unknown pad button "Turbo" also discards the valid key K, leaving "Down S".
  SaveSystem::SetKeyBinding("gas", "Up Banana", "");
  SaveSystem::SetKeyBinding("brake", "K", "Turbo");
  SaveSystem::SetKeyBinding("handbrake", "H", "B");
  InputBindings::Clear();
  ControlBindings::Install();
  EXPECT_EQ(InputBindings::KeysText(*InputBindings::Find("gas")), "Up W");
  EXPECT_EQ(InputBindings::KeysText(*InputBindings::Find("brake")), "Down S");
  EXPECT_EQ(InputBindings::KeysText(*InputBindings::Find("handbrake")), "H");
  EXPECT_EQ(InputBindings::PadText(*InputBindings::Find("handbrake")), "B");
}

}  // namespace
}  // namespace pl
