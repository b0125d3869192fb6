// The garage's settings panel: the steering drop-down shows the stored option and stores what
// the player picks; its button opens the panel by the number set beside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuWorld.h"
#include "engine/ui/Dropdown.h"
#include "game/core/SaveSystem.h"
#include "game/ui/Dialogs.h"

namespace pl {
namespace {

using Writes = std::vector<std::string>;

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
  ui::Dropdown& steering() { return *Obj("Canvas/Steering").GetComponent<ui::Dropdown>(); }
};

TEST_F(SettingsPanel, ShowsTheStoredSteeringOption) {
  for (int stored : {0, 1, 2}) {
    SCOPED_TRACE(stored);
    PreferencesStore::Install(nullptr);
    SaveSystem::SetSteering(stored);
    Load(kPanel);
    Step();
    EXPECT_EQ(steering().value(), stored);
    EXPECT_EQ(SaveSystem::GetSteering(), stored);
  }
}

TEST_F(SettingsPanel, ThePlayersPickIsStoredAtOnce) {
  Load(kPanel);  // a new installation: buttons
  Step();
  Trace::StartCapture();
  Tap("Canvas/Steering");
  Tap("Canvas/Steering/Item 2");
  EXPECT_EQ(steering().value(), 2);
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

}  // namespace
}  // namespace pl
