// The steering option drop-down (the settings panel's) shows the saved option and saves each
// choice made in it; after Destroy it saves nothing.
#include "game/meta/SettingsSteering.h"

#include <gtest/gtest.h>

#include "engine/prefs/PreferencesStore.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/UiWorld.h"
#include "game/core/SaveSystem.h"

namespace pl {
namespace {

using test::Box;
using test::CanvasObject;

// Loads a drop-down with a SettingsSteering on it and compares the value shown with the option
// that SaveSystem returns. The order of calls carries the meaning: an option saved before
// LoadPanel must show up in the list, while a choice made after it must reach the store.
// Preferences are reinstalled before and after each test, so no saved option leaks into the next.
class SteeringOption : public test::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    PreferencesStore::Install(nullptr);
  }
  void TearDown() override {
    UiWorld::TearDown();
    PreferencesStore::Install(nullptr);
  }
  // The settings panel's drop-down, authored showing `authored`.
  void LoadPanel(int authored = 0) {
    LoadObjects(Json::array({CanvasObject(
        "Canvas", Json::array({Box("Steering", 400, 100, 300, 60,
                                   {{{"type", "Text"}},
                                    {{"type", "Dropdown"},
                                     {"options", {"BUTTONS", "TILT", "STEERING WHEEL"}},
                                     {"value", authored}},
                                    {{"type", "SettingsSteering"}}})}))}));
    Step();
  }
  ui::Dropdown& List() { return Get<ui::Dropdown>("Canvas/Steering"); }
  bool Stored() { return PreferencesStore::Current().HasKey("steering_option"); }
};

TEST_F(SteeringOption, ANewInstallationShowsButtonsAndStoresNothing) {
  LoadPanel();
  EXPECT_EQ(List().value(), 0);
  EXPECT_EQ(SaveSystem::GetSteering(), 0);
  // GetSteering returns 0 for a missing key too, so the key itself is checked to show that merely
  // displaying the panel writes nothing.
  EXPECT_FALSE(Stored());
}

TEST_F(SteeringOption, TheSavedOptionIsShownAndKept) {
  SaveSystem::SetSteering(1);
  LoadPanel();
  // The list was authored at 0, so the 1 must come from the saved option.
  EXPECT_EQ(List().value(), 1);
  EXPECT_EQ(SaveSystem::GetSteering(), 1);
}

TEST_F(SteeringOption, ChoosingAnOptionWithTheFingerSavesIt) {
  LoadPanel();
  Click("Canvas/Steering");
  ASSERT_TRUE(List().expanded());
  // Items count from 0, so 2 is STEERING WHEEL. Its rectangle is clicked after the list has been
  // checked to be open.
  Click(List().ItemRect(2).center());
  EXPECT_EQ(List().value(), 2);
  EXPECT_EQ(SaveSystem::GetSteering(), 2);
}

TEST_F(SteeringOption, AfterDestroyChoicesAreNoLongerSaved) {
  SaveSystem::SetSteering(1);
  LoadPanel(1);
  Get<SettingsSteering>("Canvas/Steering").Destroy();
  // The list still takes the new value, but the store must keep the 1 saved earlier.
  List().SetValue(2);
  EXPECT_EQ(SaveSystem::GetSteering(), 1);
}

}  // namespace
}  // namespace pl
