// The garage's settings panel: the steering drop-down shows the stored option and stores what
// the player picks; its button opens the panel by the number set beside it. Then the shared
// settings panel template as both dialogs hold it: the general page shows and stores every
// setting and applies the sound volume; the key list rebinds, stores and restores; the picture
// page stores the quality and applies it at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuWorld.h"
#include "engine/audio/AudioListener.h"
#include "engine/input/InputBindings.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWorld.h"
#include "game/core/SaveSystem.h"
#include "game/ui/Dialogs.h"

namespace pl {
namespace {

using Writes = std::vector<std::string>;

// Dialog numbers count from 0 in the order of the `dialogs` list, so the button's 1 means Settings
// and 0 means Play. The drop-down's options count the same way, and that index is what gets
// stored.
constexpr const char* kPanel = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Open", "components": [{"type": "RectTransform", "anchoredPosition": [-400, 0]},
       {"type": "Image"}, {"type": "Button", "onClick": [
         {"target": "Canvas/Open", "component": "ShowDialogClick", "method": "Click"}]},
       {"type": "ShowDialogClick", "Dialogs": "Dialogs", "dialogNumber": 1}]},
    {"name": "Steering", "components": [{"type": "RectTransform", "sizeDelta": [300, 50]},
       {"type": "Image"},
       {"type": "Dropdown", "options": ["BUTTONS", "TILT", "STEERING WHEEL"]},
       {"type": "SettingsSteering"}]}]},
  {"name": "Dialogs", "components": [{"type": "Dialogs", "dialogsHolder": "Dialogs/Holder",
     "dialogs": ["Dialogs/Holder/Play", "Dialogs/Holder/Settings"]}],
   "children": [{"name": "Holder", "components": [{"type": "RectTransform", "sizeDelta": [1, 1]},
       {"type": "Image"}], "children": [{"name": "Play"}, {"name": "Settings"}]}]}
]})";

class SettingsPanel : public test::MenuWorld {
 protected:
  // Looked up on every call, because each Load builds a new drop-down. A scene must be loaded
  // first.
  ui::Dropdown& steering() { return *Obj("Canvas/Steering").GetComponent<ui::Dropdown>(); }
};

TEST_F(SettingsPanel, ShowsTheStoredSteeringOption) {
  for (int stored : {0, 1, 2}) {
    SCOPED_TRACE(stored);
    // Emptied on each round and filled before the load, so the drop-down can only have the option
    // from the store.
    PreferencesStore::Install(nullptr);
    SaveSystem::SetSteering(stored);
    Load(kPanel);
    Step();
    EXPECT_EQ(steering().value(), stored);
    // Showing the option must not write a different one back.
    EXPECT_EQ(SaveSystem::GetSteering(), stored);
  }
}

TEST_F(SettingsPanel, ThePlayersPickIsStoredAtOnce) {
  Load(kPanel);  // a new installation: buttons
  Step();
  // Capture starts again here, so writes made while the scene loaded stay out of the list compared
  // below.
  Trace::StartCapture();
  // A pick takes two taps: the first opens the list, whose items then exist as children of the
  // drop-down. An item can be reached by its index or by its caption.
  Tap("Canvas/Steering");
  Tap("Canvas/Steering/Item 2");
  EXPECT_EQ(steering().value(), 2);
  // The whole list is compared, so a second write or one to another key would fail as well.
  EXPECT_EQ(PrefsWrites(), (Writes{"steering_option=2"}));
  Tap("Canvas/Steering");
  Tap("Canvas/Steering/TILT");
  EXPECT_EQ(SaveSystem::GetSteering(), 1);
}

TEST_F(SettingsPanel, ItsButtonOpensThePanelByNumber) {
  Load(kPanel);
  Step();
  Tap("Canvas/Open");
  Dialogs& dialogs = *Obj("Dialogs").GetComponent<Dialogs>();
  EXPECT_TRUE(dialogs.IsDialogShowing(1));
  EXPECT_FALSE(dialogs.IsDialogShowing(0));
}

// The panel comes from the shared template, so the object paths in the tests below depend on the
// names inside it.
constexpr const char* kSharedPanel = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"template": "SettingsPanel"}]}]})";

// Fixture for the shared template on a bare canvas. Its tests change key bindings and the master
// volume, which live outside the scene.
class SharedSettingsPanel : public test::MenuWorld {
 protected:
  void TearDown() override {
    // The scene goes first, then the static state is put back, so later tests find default keys
    // and full volume.
    MenuWorld::TearDown();
    InputBindings::Clear();
    AudioListener::SetMasterVolume(1);
  }
  // Both page paths end in a slash so that a row's name can be added directly; it has to be cut
  // off to address the page itself.
  static constexpr const char* kGeneral = "Canvas/Settings Panel/General/";
  static constexpr const char* kKeys = "Canvas/Settings Panel/Controls/";
  // Throws with the path when the component is missing, which ends the test with a readable
  // failure. An ASSERT cannot do this, as it needs a function returning void.
  template <typename T>
  T& Get(const std::string& path) {
    T* c = Obj(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + path);
    return *c;
  }
  // The reference points into the component, so it follows later changes of the text and must not
  // outlive the scene.
  const std::string& TextOf(const std::string& path) { return Get<ui::Text>(path).text; }
  // Drags the slider's handle to the left or right end of its track.
  void SlideToEnd(const std::string& slider, bool right) {
    // Scripted frames are absolute, so the drag is set for the next one. It starts at the handle
    // and keeps the slider's own height. The 9 frames run cover the 6 of the drag and leave time
    // for the release to be handled.
    const int64_t frame = Time::frameCount() + 1;
    Script(R"([{"frame": )" + std::to_string(frame) + R"(, "kind": "drag", "from": ")" + slider +
               R"(/Handle", "to": [)" + (right ? "1270" : "10") + ", " +
               std::to_string(ui::RectTransform::RectOf(Obj(slider)).center().y) +
               R"(], "frames": 6}])",
           9);
  }
};

TEST_F(SharedSettingsPanel, TheGeneralPageShowsTheStoredSettings) {
  // Everything is stored before the load, so the page must read it from the store when it starts.
  SaveSystem::SetSoundVolume(0.3f);
  SaveSystem::SetMusicVolume(0.8f);
  SaveSystem::SetCameraSmoothing(0.55f);
  SaveSystem::SetSpeedUnits(SaveSystem::kUnitsMph);
  SaveSystem::SetSteering(2);
  SaveSystem::SetPlateName("PARK 1");
  Load(kSharedPanel);
  Step();
  const std::string g = kGeneral;
  // The trailing slash is cut off to get the page object. General is the page open at first,
  // Controls is closed.
  EXPECT_TRUE(Obj(g.substr(0, g.size() - 1)).activeInHierarchy());
  EXPECT_FALSE(Obj(std::string(kKeys).substr(0, std::string(kKeys).size() - 1)).activeSelf());
  EXPECT_NEAR(Get<ui::Scrollbar>(g + "Sound").value(), 0.3f, 1e-6f);
  EXPECT_EQ(TextOf(g + "Sound/Value"), "30%");
  EXPECT_NEAR(Get<ui::Scrollbar>(g + "Music").value(), 0.8f, 1e-6f);
  EXPECT_EQ(TextOf(g + "Music/Value"), "80%");
  // The slider covers 0.05 to 0.80 seconds, a span of 0.75, so 0.55 s sits at 0.5 / 0.75, about
  // two thirds of the track.
  EXPECT_NEAR(Get<ui::Scrollbar>(g + "Smoothing").value(), (0.55f - 0.05f) / 0.75f, 1e-6f);
  EXPECT_EQ(TextOf(g + "Smoothing/Value"), "0.55 s");
  EXPECT_EQ(Get<ui::Dropdown>(g + "Units").value(), 1);
  EXPECT_EQ(TextOf(g + "Units/Caption"), "MPH");
  EXPECT_EQ(Get<ui::Dropdown>(g + "Steering").value(), 2);
  EXPECT_EQ(Get<ui::InputField>(g + "Plate").text(), "PARK 1");
}

TEST_F(SharedSettingsPanel, ThePlayersChangesAreStoredAndTheSoundVolumeIsApplied) {
  Load(kSharedPanel);
  Step();
  const std::string g = kGeneral;
  EXPECT_EQ(TextOf(g + "Sound/Value"), "100%");  // a new installation
  SlideToEnd(g + "Sound", false);
  // Compared exactly: the end of the track must give a true 0, not a small remainder.
  EXPECT_EQ(SaveSystem::GetSoundVolume(), 0.0f);
  // The volume has to reach the listener as well as the store, with no reload in between.
  EXPECT_EQ(AudioListener::masterVolume(), 0.0f);
  EXPECT_EQ(TextOf(g + "Sound/Value"), "0%");
  SlideToEnd(g + "Music", true);
  EXPECT_EQ(SaveSystem::GetMusicVolume(), 1.0f);
  SlideToEnd(g + "Smoothing", true);
  // The right end is the top of the range, 0.05 + 0.75 = 0.80 seconds.
  EXPECT_FLOAT_EQ(SaveSystem::GetCameraSmoothing(0.3f), 0.8f);
  EXPECT_EQ(TextOf(g + "Smoothing/Value"), "0.80 s");

  Tap(g + "Units");
  Tap(g + "Units/MPH");
  EXPECT_EQ(SaveSystem::GetSpeedUnits(), SaveSystem::kUnitsMph);
  // The list closed with the first pick, so it is opened again. Going back to km/h shows that a
  // later pick replaces the stored one.
  Tap(g + "Units");
  Tap(g + "Units/Item 0");
  EXPECT_EQ(SaveSystem::GetSpeedUnits(), SaveSystem::kUnitsKmh);
}

TEST_F(SharedSettingsPanel, ThePicturePageShowsStoresAndAppliesTheQuality) {
  // The render quality is shared by the whole process, so the value found here is kept and put
  // back on the last line.
  const RenderQuality saved = RenderSettings::quality;
  SaveSystem::SetParticles(SaveSystem::kParticlesLow);
  Load(kSharedPanel);
  Step();
  const std::string p = "Canvas/Settings Panel/Picture/";
  // The page's objects exist from the start but are inactive, so the tab has to be tapped before
  // its drop-downs can be.
  EXPECT_FALSE(Obj("Canvas/Settings Panel/Picture").activeSelf());
  Tap("Canvas/Settings Panel/Picture Tab");
  EXPECT_TRUE(Obj("Canvas/Settings Panel/Picture").activeInHierarchy());
  EXPECT_FALSE(Obj("Canvas/Settings Panel/General").activeSelf());
  EXPECT_EQ(Get<ui::Dropdown>(p + "Shadows").value(), 1);  // a new installation: the map
  EXPECT_EQ(TextOf(p + "Shadows/Caption"), "SHADOW MAP");
  // The particle options run from 0 for off through 1 for low to 2 for high; this one comes from
  // the value stored before the load.
  EXPECT_EQ(Get<ui::Dropdown>(p + "Particles").value(), 1);
  EXPECT_EQ(TextOf(p + "Particles/Caption"), "LOW");

  Tap(p + "Shadows");
  Tap(p + "Shadows/Item 0");
  // Each pick is checked twice, in the store and in the live render settings, since either could
  // change without the other.
  EXPECT_FALSE(SaveSystem::GetShadows());
  EXPECT_FALSE(RenderSettings::quality.shadows);
  Tap(p + "Particles");
  Tap(p + "Particles/Item 0");
  EXPECT_EQ(SaveSystem::GetParticles(), SaveSystem::kParticlesOff);
  EXPECT_EQ(RenderSettings::quality.particles, ParticleQuality::Off);
  Tap(p + "Particles");
  Tap(p + "Particles/Item 2");
  EXPECT_EQ(RenderSettings::quality.particles, ParticleQuality::High);
  Tap(p + "Shadows");
  Tap(p + "Shadows/Item 1");
  EXPECT_TRUE(RenderSettings::quality.shadows);
  RenderSettings::quality = saved;
}

TEST_F(SharedSettingsPanel, TheKeyListRebindsStoresAndRestoresTheDefaults) {
  Load(kSharedPanel);
  Step();
  Tap("Canvas/Settings Panel/Controls Tab");
  Step();  // the rows start on the frame after the page opened
  const std::string k = kKeys;
  EXPECT_FALSE(Obj("Canvas/Settings Panel/General").activeSelf());
  EXPECT_EQ(TextOf(k + "Gas/Keys"), "Up / W");
  EXPECT_EQ(TextOf(k + "Handbrake/Keys"), "Space / pad A");
  EXPECT_EQ(TextOf(k + "Left Indicator/Keys"), "Q / pad LB");

  // The tap makes the row wait, and the next key pressed becomes the binding. It replaces all the
  // keys the action had: both Up and W give way to J.
  Tap(k + "Gas");
  EXPECT_EQ(TextOf(k + "Gas/Keys"), "PRESS A KEY");
  PressKey("J");
  EXPECT_EQ(TextOf(k + "Gas/Keys"), "J");
  std::string keys, pad;
  // The result tells whether a binding is stored at all. ASSERT is used because the strings mean
  // nothing without one.
  ASSERT_TRUE(SaveSystem::GetKeyBinding("gas", keys, pad));
  EXPECT_EQ(keys, "J");

  // Taking a key another action had: both rows and both stored bindings change.
  Tap(k + "Seat Belt");
  PressKey("J");
  // Only the keyboard part changes; the pad button stays and is stored along with the new key.
  EXPECT_EQ(TextOf(k + "Seat Belt/Keys"), "J / pad X");
  EXPECT_EQ(TextOf(k + "Gas/Keys"), "-");
  // An action that lost its key has a stored binding with no keys. That differs from having none
  // stored, which would bring the default keys back.
  ASSERT_TRUE(SaveSystem::GetKeyBinding("gas", keys, pad));
  EXPECT_EQ(keys, "");
  ASSERT_TRUE(SaveSystem::GetKeyBinding("seat_belt", keys, pad));
  EXPECT_EQ(keys, "J");
  EXPECT_EQ(pad, "X");

  // Escape gives up waiting and changes nothing.
  Tap(k + "Brake");
  PressKey("Escape");
  EXPECT_EQ(TextOf(k + "Brake/Keys"), "Down / S");
  // Giving up stores nothing, not even a copy of the defaults.
  EXPECT_FALSE(SaveSystem::GetKeyBinding("brake", keys, pad));

  Tap(k + "Restore Defaults");
  EXPECT_EQ(TextOf(k + "Gas/Keys"), "Up / W");
  EXPECT_EQ(TextOf(k + "Seat Belt/Keys"), "B / pad X");
  // Restoring removes the stored bindings instead of writing the default keys over them.
  EXPECT_FALSE(SaveSystem::GetKeyBinding("gas", keys, pad));
  EXPECT_FALSE(SaveSystem::GetKeyBinding("seat_belt", keys, pad));
  // The live bindings are restored too. This text separates keys with a space, where the row uses
  // a slash.
  EXPECT_EQ(InputBindings::KeysText(*InputBindings::Find("gas")), "Up W");
}

// The key pressed to bind works no control on the way: the pause key pressed for the seat belt
// neither pauses nor fastens; from the next press on it fastens the belt.
TEST_F(SharedSettingsPanel, TheKeyBeingBoundWorksNoControl) {
  // Builds a button that can be worked by a tap or by its action's key, and that logs its own name
  // when hit. The position sets the two buttons apart.
  auto control = [](const char* name, int x, const char* action) {
    return std::string(R"({"name": ")") + name +
           R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" +
           std::to_string(x) + R"(, 320], "sizeDelta": [60, 60]}, {"type": "Image"},
           {"type": "Button", "onClick": [{"target": "Canvas/)" +
           name +
           R"(", "component": "CallLog", "method": "Hit"}]}, {"type": "CallLog", "label": ")" +
           name + R"("}, {"type": "KeyControl", "action": ")" + action + R"("}]})";
  };
  // The log is static and outlives a scene, so it is cleared both before and after use.
  test::CallLog::heard.clear();
  Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
       {"template": "SettingsPanel"}, )" +
       control("Pause", -500, "pause") + ", " + control("Belt", 500, "seat_belt") + "]}]}");
  Step();
  Tap("Canvas/Settings Panel/Controls Tab");
  Step();
  Tap(std::string(kKeys) + "Seat Belt");
  PressKey("Tab");
  EXPECT_EQ(TextOf(std::string(kKeys) + "Seat Belt/Keys"), "Tab / pad X");
  // Neither button may be hit: not Pause, which had the key until now, nor Belt, which has just
  // received it.
  EXPECT_EQ(test::CallLog::heard, std::vector<std::string>{});
  PressKey("Tab");
  // Only Belt answers, so the key was really taken from the pause action and not shared with it.
  EXPECT_EQ(test::CallLog::heard, std::vector<std::string>{"Belt"});
  test::CallLog::heard.clear();
}

// Escape while a row waits gives up waiting and leaves the dialog open; the next one closes it.
TEST_F(SharedSettingsPanel, EscapeGivesUpWaitingBeforeItClosesTheDialog) {
  // Here the panel sits inside a dialog, so two listeners want Escape: the waiting row and the
  // dialog stack.
  Load(R"({"objects": [
    {"name": "Dialogs", "components": [{"type": "Dialogs", "dialogsHolder": "Dialogs/Holder",
       "dialogs": ["Dialogs/Holder/Settings"]}],
     "children": [{"name": "Holder", "components": [{"type": "Canvas"}],
       "children": [{"name": "Settings", "active": false,
         "children": [{"template": "SettingsPanel"}]}]}]}]})");
  Step();
  Dialogs& dialogs = *Obj("Dialogs").GetComponent<Dialogs>();
  dialogs.ShowDialog(0);
  // The panel was inactive until now; this frame lets its components start before the tab is
  // tapped.
  Step();
  const std::string panel = "Dialogs/Holder/Settings/Settings Panel/";
  Tap(panel + "Controls Tab");
  Step();
  Tap(panel + "Controls/Brake");
  PressKey("Escape");
  EXPECT_TRUE(dialogs.IsDialogShowing(0));
  EXPECT_EQ(TextOf(panel + "Controls/Brake/Keys"), "Down / S");
  // The row no longer waits, so this press reaches the dialog stack and closes the dialog.
  PressKey("Escape");
  EXPECT_FALSE(dialogs.IsDialogShowing(0));
}

}  // namespace
}  // namespace pl
