// The level list: which level each object's name stands for, playable and locked buttons, a
// lesson tap starting a career run behind the interstitial, the stored stars and the
// remaining reward of each level.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MenuWorld.h"
#include "engine/ads/NativeBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/meta/LevelButton.h"
#include "game/meta/ObjectNumber.h"

namespace pl {
namespace {

using Writes = std::vector<std::string>;

// Three buttons named "1", "2" and "12"; the second has stars, each a reward label.
constexpr const char* kList = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "AdsSystemController"}, {"type": "FreeCoinsVideo"}]},
  {"name": "Missions", "components": [{"type": "Levels", "levelReward": [250, 0, 300]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"},
     {"type": "LoadingScreen", "loadingScreen": "Canvas/Loading"}], "children": [
    {"name": "1", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 0]},
       {"type": "Image"}, {"type": "Button"},
       {"type": "LevelButton", "unlockedColor": [0, 0, 1], "lockedColor": [0.5, 0.5, 0.5],
        "lockedSprite": "RoundedRectOutline", "lockIcon": "Canvas/1/Lock"}],
     "children": [{"name": "Caption", "components": [{"type": "Text"}]}, {"name": "Lock"},
       {"name": "Reward 1", "components": [{"type": "Text", "text": "?"}, {"type": "LevelValue"}]}]},
    {"name": "2", "components": [{"type": "RectTransform", "anchoredPosition": [0, 0]},
       {"type": "Image"}, {"type": "Button"},
       {"type": "LevelButton", "playText": "PLAY ", "unlockText": "LOCKED "}],
     "children": [{"name": "Caption", "components": [{"type": "Text"}]},
       {"name": "Stars", "components": [{"type": "LevelStars", "parentLevel": "Canvas/2",
          "star1": "Canvas/2/Stars/A", "star2": "Canvas/2/Stars/B", "star3": "Canvas/2/Stars/C"}],
        "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]},
       {"name": "Reward 2", "components": [{"type": "Text", "text": "?"}, {"type": "LevelValue"}]}]},
    {"name": "12", "components": [{"type": "RectTransform", "anchoredPosition": [300, 0]},
       {"type": "Image"}, {"type": "Button"}, {"type": "LevelButton"}],
     "children": [{"name": "Caption", "components": [{"type": "Text"}]},
       {"name": "Reward 12", "components": [{"type": "Text", "text": "?"}, {"type": "LevelValue"}]}]},
    {"name": "Loading"}]}
]})";

class LevelSelection : public test::MenuWorld {
 protected:
  void Open() {
    Load(kList, "Missions");
    Step();
    Trace::StartCapture();
  }
  std::string TextOf(const std::string& path) { return Obj(path).GetComponent<ui::Text>()->text; }
  ui::Image& Face(const std::string& path) { return *Obj(path).GetComponent<ui::Image>(); }
  int StarsShown() {
    int n = 0;
    for (const char* s : {"Canvas/2/Stars/A", "Canvas/2/Stars/B", "Canvas/2/Stars/C"})
      n += Obj(s).activeSelf();
    return n;
  }
};

TEST(ObjectNames, GiveTheNumbersTheListNeeds) {
  struct Case {
    const char* name;
    int levelIndex;   // as a level button or its stars read it
    int firstDigits;  // as a reward label reads it
  };
  const Case cases[] = {
      {"1", 0, 1},
      {"12", 11, 12},
      {" 7 ", 6, 7},
      {"+3", 2, 3},
      {"-2", -3, 2},
      {"0", -1, 0},
      {"Level 4", -1, 4},
      {"Reward 3", -1, 3},
      {"L12x45", -1, 12},
      {"", -1, 0},
      {"none", -1, 0},
      {"99999999999", -1, 0},
      {"2147483647", 2147483646, 2147483647},
      {"-2147483648", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LevelButton::IndexFromName(c.name), c.levelIndex);
    EXPECT_EQ(ObjectNumber::FirstDigits(c.name), c.firstDigits);
  }
}

TEST_F(LevelSelection, FreshInstallOffersOnlyTheFirstLevel) {
  SaveSystem::SetLevelUnlocked(0);
  Open();
  EXPECT_EQ(TextOf("Canvas/1/Caption"), "LEVEL  1");
  EXPECT_EQ(Face("Canvas/1").sprite(), "RoundedRect");
  EXPECT_EQ(Face("Canvas/1").color, (Color{0, 0, 1, 1}));
  EXPECT_FALSE(Obj("Canvas/1/Lock").activeSelf());

  EXPECT_EQ(TextOf("Canvas/2/Caption"), "LOCKED 2");
  EXPECT_EQ(TextOf("Canvas/12/Caption"), "LEVEL  12");  // level index 11, shown one-based

  // Unlocking the first level's successor and raising "RefreshUI" (as a purchase does)
  // redraws the buttons.
  SaveSystem::SetLevelUnlocked(1);
  EventManager::Trigger("RefreshUI");
  EXPECT_EQ(TextOf("Canvas/2/Caption"), "PLAY 2");
}

TEST_F(LevelSelection, LockedFaceAndBadge) {
  Open();  // nothing unlocked
  EXPECT_EQ(Face("Canvas/1").sprite(), "RoundedRectOutline");
  EXPECT_EQ(Face("Canvas/1").color, (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_TRUE(Obj("Canvas/1/Lock").activeSelf());
  EXPECT_EQ(TextOf("Canvas/1/Caption"), "LEVEL  1");
}

TEST_F(LevelSelection, TappingAnUnlockedLevelStartsItAsACareerRun) {
  SaveSystem::SetLevelUnlocked(0);
  StaticHelper::gameMode = 0;  // the list was reached from a free drive's result dialog
  Open();
  Tap("Canvas/1");
  EXPECT_EQ(PrefsWrites(), (Writes{"selected_level=0"}));
  EXPECT_EQ(StaticHelper::gameMode, 1);
  EXPECT_TRUE(Obj("Canvas/Loading").activeSelf());
  EXPECT_EQ(test::RecordingAdBridge::calls, (std::vector<std::string>{"showadmob"}));

  NativeBridge::Report("HandleRewardedCallbackSkipped");
  Step(2);
  EXPECT_TRUE(test::SceneStubs::Showing("Game"));
}

TEST_F(LevelSelection, TappingALockedLevelDoesNothing) {
  SaveSystem::SetLevelUnlocked(0);
  SaveSystem::SetSelectedLevel(0);
  StaticHelper::gameMode = 0;
  Open();
  Tap("Canvas/2");
  Step(2);
  EXPECT_TRUE(PrefsWrites().empty());
  EXPECT_EQ(StaticHelper::gameMode, 0);
  EXPECT_FALSE(Obj("Canvas/Loading").activeSelf());
  EXPECT_TRUE(test::RecordingAdBridge::calls.empty());
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Missions");
}

TEST_F(LevelSelection, StarsFollowTheStoredBest) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}};
  for (auto [stored, shown] : cases) {
    SCOPED_TRACE(stored);
    PreferencesStore::Install(nullptr);
    PreferencesStore::Current().SetInt("level_1_stars", stored);
    Open();
    EXPECT_EQ(StarsShown(), shown);
  }
}

TEST_F(LevelSelection, RewardLabelsShowWhatIsLeftToWin) {
  // Level index 0: reward 250, nothing won yet; index 1: reward 0; index 11: beyond the table.
  PreferencesStore::Current().SetInt("level_0_points_won", 100);
  Open();
  EXPECT_EQ(TextOf("Canvas/1/Reward 1"), "150");
  EXPECT_EQ(TextOf("Canvas/2/Reward 2"), "MAX");
  EXPECT_EQ(TextOf("Canvas/12/Reward 12"), "?");  // left as authored
}

}  // namespace
}  // namespace pl
