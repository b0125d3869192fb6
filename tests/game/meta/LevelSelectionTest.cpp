// The level list: which level each object's name stands for, playable and locked buttons, a
// lesson tap starting a career run behind the interstitial, the stored stars and the
// remaining reward of each level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "MenuWorld.h"
#include "engine/ads/NativeBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/level/LessonList.h"
#include "game/meta/ClickHandle.h"
#include "game/meta/LevelButton.h"
#include "game/meta/Levels.h"
#include "game/meta/ObjectNumber.h"
#include "game/ui/Dialogs.h"
#include "support/EventRecorder.h"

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

// Shared by the tests of the list and, through Shop, by those of the buy dialogs. Lookups go by
// path on each call, so they follow whichever scene was loaded last.
class LevelSelection : public test::MenuWorld {
 protected:
  // Unlocked levels, stars and points have to be in the store before this call, because the
  // buttons and labels are checked as they stand after the first frame. The capture begins
  // afterwards, so that preparation does not show up in PrefsWrites().
  void Open() {
    Load(kList, "Missions");
    Step();
    Trace::StartCapture();
  }
  std::string TextOf(const std::string& path) { return Obj(path).GetComponent<ui::Text>()->text; }
  ui::Image& Face(const std::string& path) { return *Obj(path).GetComponent<ui::Image>(); }
  // activeSelf() counts as 0 or 1 in the sum. The result is how many stars are lit, not which
  // ones.
  int StarsShown() {
    int n = 0;
    for (const char* s : {"Canvas/2/Stars/A", "Canvas/2/Stars/B", "Canvas/2/Stars/C"})
      n += Obj(s).activeSelf();
    return n;
  }
};

// Two readings of one name. IndexFromName wants the whole name to be a number, apart from spaces
// around it, and returns it less one, or -1 if it cannot. FirstDigits takes the first run of
// digits wherever it stands and gives 0 when there is none or it does not fit an int.
TEST(ObjectNames, GiveTheNumbersTheListNeeds) {
  struct Case {
    const char* name;
    int levelIndex;   // as a level button or its stars read it
    int firstDigits;  // as a reward label reads it
  };
  // The signed and extreme rows show where the readings part. "-2" is the index -3 but the digits
  // 2, since the sign is no digit. 2147483647 still fits both ways. For "-2147483648", subtracting
  // one would overflow, so the index is -1, and its digits alone exceed an int, so the other
  // result is 0.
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
  // The store itself starts with no level unlocked, so a test that wants the first level playable
  // has to say so.
  SaveSystem::SetLevelUnlocked(0);
  Open();
  // Button 1 sets no texts of its own and so shows the default prefix, which ends in two spaces.
  EXPECT_EQ(TextOf("Canvas/1/Caption"), "LEVEL  1");
  EXPECT_EQ(Face("Canvas/1").sprite(), "RoundedRect");
  // The scene gives three colour components; the fourth, alpha, comes out as 1.
  EXPECT_EQ(Face("Canvas/1").color, (Color{0, 0, 1, 1}));
  EXPECT_FALSE(Obj("Canvas/1/Lock").activeSelf());

  // Button 2 brings its own prefixes, "PLAY " and "LOCKED ", so its caption tells the two states
  // apart.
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
  // The default prefix is the same for locked and unlocked levels, so on this button just the
  // sprite, the colour and the badge show that it is locked.
  EXPECT_EQ(TextOf("Canvas/1/Caption"), "LEVEL  1");
}

TEST_F(LevelSelection, TappingAnUnlockedLevelStartsItAsACareerRun) {
  SaveSystem::SetLevelUnlocked(0);
  StaticHelper::gameMode = 0;  // the list was reached from a free drive's result dialog
  Open();
  Tap("Canvas/1");
  // The store counts levels from zero, so the button named "1" saves 0.
  EXPECT_EQ(PrefsWrites(), (Writes{"selected_level=0"}));
  EXPECT_EQ(StaticHelper::gameMode, 1);
  EXPECT_TRUE(Obj("Canvas/Loading").activeSelf());
  EXPECT_EQ(test::RecordingAdBridge::calls, (std::vector<std::string>{"showadmob"}));

  // A skipped advert has to let the game load too; the player is not held back for not watching it
  // to the end.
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
  // Two frames, as many as the unlocked level needs to reach the game after its advert, so a load
  // started by mistake would show.
  Step(2);
  EXPECT_TRUE(PrefsWrites().empty());
  EXPECT_EQ(StaticHelper::gameMode, 0);
  EXPECT_FALSE(Obj("Canvas/Loading").activeSelf());
  EXPECT_TRUE(test::RecordingAdBridge::calls.empty());
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Missions");
}

TEST_F(LevelSelection, StarsFollowTheStoredBest) {
  // Counts from 0 to 3 are shown as stored. Values outside that range light no star at all: 4 is
  // not cut down to 3.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}};
  for (auto [stored, shown] : cases) {
    SCOPED_TRACE(stored);
    PreferencesStore::Install(nullptr);
    // The key uses the zero-based index, so level_1 belongs to the button named "2", the one that
    // has stars.
    PreferencesStore::Current().SetInt("level_1_stars", stored);
    Open();
    EXPECT_EQ(StarsShown(), shown);
  }
}

TEST_F(LevelSelection, RewardLabelsShowWhatIsLeftToWin) {
  // Level index 0: reward 250, nothing won yet; index 1: reward 0; index 11: beyond the table.
  PreferencesStore::Current().SetInt("level_0_points_won", 100);
  Open();
  // 100 of the 250 points are already won, which leaves 150.
  EXPECT_EQ(TextOf("Canvas/1/Reward 1"), "150");
  // A reward of 0 leaves nothing to win, and the label then says so in a word instead of showing
  // "0".
  EXPECT_EQ(TextOf("Canvas/2/Reward 2"), "MAX");
  EXPECT_EQ(TextOf("Canvas/12/Reward 12"), "?");  // left as authored
}

// A list whose third lesson has no course yet; its reward table comes from the list.
constexpr const char* kLessons = R"({"lessons": [
  {"title": "Gates", "vehicle": 0, "course": "Lesson1", "reward": 40},
  {"title": "Signals", "vehicle": 0, "course": "Lesson2", "reward": 70},
  {"title": "Soon", "vehicle": 0}]})";

// Builds one button with a lock, a title and a reward label. The number n serves as the object's
// name, from which the button reads level index n - 1, and it sets the place: cards 1, 2 and 3
// stand at x = -100, 200 and 500, so a tap has a place of its own to aim at.
std::string Card(int n) {
  const std::string id = std::to_string(n);
  return R"({"name": ")" + id +
         R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" +
         std::to_string(-400 + 300 * n) + R"(, 0]}, {"type": "Image"}, {"type": "Button"},
       {"type": "LevelButton", "lockIcon": "Canvas/)" +
         id + R"(/Lock"}],
     "children": [{"name": "Caption", "components": [{"type": "Text"}]}, {"name": "Lock"},
       {"name": "Title", "components": [{"type": "Text", "text": "?"},
          {"type": "LessonTitle", "parentLevel": "Canvas/)" +
         id + R"("}]},
       {"name": "Reward )" +
         id + R"(", "components": [{"type": "Text", "text": "?"}, {"type": "LevelValue"}]}]})";
}

TEST_F(LevelSelection, TheLessonListGivesTitlesRewardsAndKeepsUnbuiltLessonsLocked) {
  const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "pl-lessons";
  std::filesystem::create_directories(root / "courses");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before Reload() reads it.
  std::ofstream(root / "courses" / "lessons.json") << kLessons;
  // The order matters: the roots first, then the reload that reads from them, and the scene last,
  // because Levels fills its reward table from the list.
  SceneManager::SetContentRoots({root.string()});
  LessonList::Reload();
  // All three are unlocked in the store, so the lock expected on the third card can only come from
  // its missing course.
  for (int level : {0, 1, 2}) SaveSystem::SetLevelUnlocked(level);
  Load(R"({"objects": [
    {"name": "GameManager", "components": [{"type": "AdsSystemController"}, {"type": "FreeCoinsVideo"}]},
    {"name": "Missions", "components": [{"type": "Levels"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"},
       {"type": "LoadingScreen", "loadingScreen": "Canvas/Loading"}], "children": [)" +
           Card(1) + "," + Card(2) + "," + Card(3) + R"(, {"name": "Loading"}]}]})",
       "Missions");
  Step();
  // This scene gives Levels no rewards, so the table must come from the lesson list. The third
  // lesson names no reward and gets 0, which its label then shows as "MAX".
  EXPECT_EQ(Levels::instance()->levelReward, (std::vector<int>{40, 70, 0}));
  struct Case {
    int n;
    const char* title;
    const char* reward;
    bool locked;
  };
  for (const Case& c : {Case{1, "Gates", "40", false}, Case{2, "Signals", "70", false},
                        Case{3, "Soon", "MAX", true}}) {
    const std::string card = "Canvas/" + std::to_string(c.n);
    SCOPED_TRACE(card);
    EXPECT_EQ(TextOf(card + "/Title"), c.title);
    EXPECT_EQ(TextOf(card + "/Reward " + std::to_string(c.n)), c.reward);
    EXPECT_EQ(Obj(card + "/Lock").activeSelf(), c.locked);
  }
  Trace::StartCapture();
  Tap("Canvas/3");  // unlocked in the store, but there is nothing to drive yet
  Step();
  EXPECT_TRUE(PrefsWrites().empty());
  EXPECT_TRUE(test::RecordingAdBridge::calls.empty());
  Tap("Canvas/2");
  // The capture has been running since before the tap on card 3, so a single entry also confirms
  // that the locked card stored nothing.
  EXPECT_EQ(PrefsWrites(), (Writes{"selected_level=1"}));

  // The roots and the list outlive the scene. They are put back before the folder is removed, so
  // that later tests do not read these three lessons.
  SceneManager::SetContentRoots({});
  LessonList::Reload();
  std::filesystem::remove_all(root);
}

// The number in the name picks a vehicle, and a vehicle owns five consecutive levels starting at
// five times its number.
TEST_F(LevelSelection, CompletedCountOfAVehicleBlock) {
  struct Case {
    const char* name;
    std::vector<int> completed;
    const char* shown;
  };
  // Vehicle 2 owns levels 10 to 14, so 9 and 15 fall just outside and count nothing. Vehicle 0
  // owns 0 to 4, so of six completed levels five count. Vehicle 1 owns 5 to 9, so of 4, 5, 9 and
  // 10 two count.
  const Case cases[] = {
      {"Passed 2", {10, 11, 14}, "3"},
      {"Passed 2", {9, 15}, "0"},
      {"Passed 0", {0, 1, 2, 3, 4, 5}, "5"},
      {"Passed 1", {4, 5, 9, 10}, "2"},
      {"Block", {0}, "1"},  // no number in the name: vehicle 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a fresh store the levels completed for one case would still be counted in the next.
    PreferencesStore::Install(nullptr);
    for (int level : c.completed) SaveSystem::SetLevelCompleted(level);
    // The name has to be part of the scene text, since the label works out its vehicle from the
    // object it sits on.
    Load(std::string(R"({"objects": [{"name": ")") + c.name +
         R"(", "components": [{"type": "Text", "text": "?"}, {"type": "TotalPassedLevels"}]}]})");
    Step();
    EXPECT_EQ(TextOf(c.name), c.shown);
  }
}

// Here the button is a child of the controller, unlike in the main list, and the redraw is asked
// for by a direct call instead of an event.
TEST_F(LevelSelection, RefreshUIRedrawsWhatLiesBelowTheController) {
  Load(R"({"objects": [{"name": "Missions", "components": [{"type": "Levels"}], "children": [
    {"name": "1", "components": [{"type": "Image"}, {"type": "Button"}, {"type": "LevelButton",
       "lockIcon": "Missions/1/Lock"}], "children": [{"name": "Lock"}]}]}]})",
       "Missions");
  Step();
  // Makes sure the lock is showing first; otherwise the last check would pass even if nothing were
  // redrawn.
  ASSERT_TRUE(Obj("Missions/1/Lock").activeSelf());
  SaveSystem::SetLevelUnlocked(0);
  Levels::instance()->RefreshUI();
  EXPECT_FALSE(Obj("Missions/1/Lock").activeSelf());
}

// A buy button for vehicle 2 (price 2000) and the list's two buy dialogs.
constexpr const char* kShop = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "StaticHelper"}]},
  {"name": "Missions", "components": [{"type": "UnlockVehicle"}, {"type": "Levels",
     "Dialogs": "Dialogs", "UnlockVehicle": "Missions", "vehiclePrices": [0, 500, 2000]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "Image"},
       {"type": "Button", "onClick": [{"target": "Canvas/Buy", "component": "ShowBuyDialogClick",
          "method": "Click"}]}, {"type": "ShowBuyDialogClick", "vehicle": 2}]}]},
  {"name": "Dialogs", "components": [{"type": "Dialogs", "dialogsHolder": "Dialogs/Holder",
     "dialogs": [null, null, "Dialogs/Holder/Poor", "Dialogs/Holder/Buy"]}],
   "children": [{"name": "Holder", "components": [{"type": "Image"}], "children": [
     {"name": "Poor", "children": [{"name": "Price", "components": [{"type": "Text"}, {"type": "CarPrice"}]}]},
     {"name": "Buy", "components": [{"type": "ClickHandle", "Dialogs": "Dialogs"}],
      "children": [{"name": "Price", "components": [{"type": "Text"}, {"type": "CarPrice"}]}]}]}]}
]})";

class Shop : public LevelSelection {
 protected:
  // Hides the base version, since the shop needs a balance and a different scene. The amount is
  // added to whatever the store holds, so a test that opens the shop again installs an empty store
  // first.
  void Open(int balance) {
    SaveSystem::AddPoints(balance, true);
    Load(kShop, "Missions");
    Step();
    Trace::StartCapture();
  }
  Dialogs& dialogs() { return *Obj("Dialogs").GetComponent<Dialogs>(); }
  // Calls the handler directly instead of tapping, so a test can also confirm while the dialog is
  // closed.
  void Confirm() { Obj("Dialogs/Holder/Buy").GetComponent<ClickHandle>()->BuyCar(); }
};

TEST_F(Shop, TheBuyDialogOpensOnlyWhenTheBalanceCoversThePrice) {
  struct Case {
    int balance;
    int dialog;
    const char* price;
  };
  // A balance equal to the price is enough and opens entry 3, the buy dialog. One coin less opens
  // entry 2, the refusal.
  for (const Case& c :
       {Case{2000, 3, "Dialogs/Holder/Buy/Price"}, Case{1999, 2, "Dialogs/Holder/Poor/Price"}}) {
    SCOPED_TRACE(c.balance);
    PreferencesStore::Install(nullptr);
    Open(c.balance);
    Tap("Canvas/Buy");
    // The chosen vehicle and its price are remembered in both cases, even when the balance is too
    // small.
    EXPECT_EQ(Levels::instance()->currentCar, 2);
    EXPECT_EQ(StaticHelper::instance()->currentPrice, 2000);
    EXPECT_EQ(dialogs().dialogsShowing, 1);
    EXPECT_TRUE(dialogs().IsDialogShowing(c.dialog));
    EXPECT_EQ(TextOf(c.price), "2000");
    EXPECT_TRUE(PrefsWrites().empty()) << "opening a dialog buys nothing";
  }
}

TEST_F(Shop, ConfirmingChargesThePriceOnceAndHidesTheOffer) {
  Open(2500);
  // Listening starts before the tap, so the comparison below also shows that merely opening the
  // dialog raises neither event.
  test::EventRecorder heard(
      test::Heard{std::string(Events::RefreshCoins), std::string(Events::RefreshUI)});
  Tap("Canvas/Buy");
  Confirm();
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 500);
  EXPECT_TRUE(SaveSystem::IsVehicleUnlocked(2));
  // The whole list is compared, which fixes the order and shows that each event is raised once.
  EXPECT_EQ(heard.heard, (test::Heard{"RefreshCoins", "RefreshUI"}));
  EXPECT_FALSE(dialogs().IsShowing());
  EXPECT_FALSE(Obj("Canvas/Buy").activeSelf()) << "an owned vehicle is not offered";
}

TEST_F(Shop, AConfirmAfterTheBalanceDroppedBuysNothingButCloses) {
  Open(2000);
  Tap("Canvas/Buy");
  ASSERT_TRUE(dialogs().IsDialogShowing(3));
  // Leaves 1999 against a price of 2000. The check made when the dialog opened no longer holds, so
  // the confirm has to compare the balance again.
  SaveSystem::AddPoints(-1, false);  // spent elsewhere while the dialog was open
  Trace::StartCapture();
  Confirm();
  EXPECT_TRUE(PrefsWrites().empty());
  EXPECT_FALSE(SaveSystem::IsVehicleUnlocked(2));
  EXPECT_FALSE(dialogs().IsShowing());

  // A vehicle without a price is not offered.
  Levels::instance()->ShowBuyDialog(5);
  EXPECT_FALSE(dialogs().IsShowing());
  EXPECT_EQ(Levels::instance()->currentCar, 2);

  // With no buy dialog opened since the scene began, a confirm buys nothing either.
  PreferencesStore::Install(nullptr);
  // Loading the scene again has to forget the vehicle chosen above. The 9000 coins cover all the
  // listed prices, so if vehicle 2 were still remembered, this confirm would buy it.
  Open(9000);
  Confirm();
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 9000);
  EXPECT_EQ(PrefsWrites(), (Writes{}));
}

}  // namespace
}  // namespace pl
