// The level result screens: the settlement of a completed run (stars, progress, coins, the
// double-cash offer), the completed dialog's labels, the failed dialog's penalty line and the
// pedals hidden while the game is stopped. The dialogs are opened here by activating their
// panels, as the dialog stack does; CompletedDialogTest runs them through the game flow.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/level/DurationText.h"
#include "game/meta/CountUp.h"
#include "game/meta/StarsController.h"
#include "game/meta/UI_Controlls_RewindHide.h"
#include "support/EventRecorder.h"
#include "support/Ticks.h"
#include "support/World.h"

namespace pl {
namespace {

using test::kMillisecond;
using test::kMinute;
using test::kSecond;

// The driving scene's result dialogs as the game authors them: panels inactive until the game
// flow opens them, UI_DoubleCash on an always-active object.
constexpr const char* kResultsScene = R"({"objects": [
  {"name": "GameManager", "components": [
    {"type": "StaticHelper"},
    {"type": "UI_DoubleCash", "doubleCashButton": "Completed/DoubleCash"}]},
  {"name": "Controls",
   "components": [{"type": "UI_Controlls_RewindHide", "gas": "Controls/Gas",
                   "brake": "Controls/Brake"}],
   "children": [{"name": "Gas"}, {"name": "Brake"}]},
  {"name": "Completed", "active": false, "children": [
    {"name": "Headline", "components": [{"type": "Text"}, {"type": "UI_LevelPassed"}]},
    {"name": "Points", "components": [{"type": "Text"}, {"type": "UI_LevelPoints"}]},
    {"name": "Target", "components": [{"type": "Text"}, {"type": "UI_TargetTime"}]},
    {"name": "Yours", "components": [{"type": "Text"}, {"type": "UI_YourTime"}]},
    {"name": "Stars",
     "components": [{"type": "StarsController",
                     "stars": ["Completed/Stars/1", "Completed/Stars/2", "Completed/Stars/3"]}],
     "children": [{"name": "1"}, {"name": "2"}, {"name": "3"}]},
    {"name": "DoubleCash", "active": false}]},
  {"name": "Failed", "active": false, "children": [
    {"name": "PenaltyLine", "components": [{"type": "Text", "text": "-100 XP"},
                                           {"type": "UI_FailedTextPoints"}]}]}
]})";

// Fixture that gives each test an empty preference store and the result scene loaded with both
// dialogs closed. A test sets the run's figures on `run` and then opens a panel, because the
// settlement happens as the panel's components come alive.
class ResultScreens : public test::World {
 protected:
  // The store is emptied before the scene loads, so nothing in the scene can read what an earlier
  // test saved.
  void SetUp() override {
    World::SetUp();
    PreferencesStore::Install(nullptr);
    LoadGame();
  }
  // The game mode is a static that outlives the scene, and one test sets it to 0, so it goes back
  // to 1 here.
  void TearDown() override {
    StaticHelper::gameMode = 1;
    World::TearDown();
    PreferencesStore::Install(nullptr);
  }
  // Each call builds the scene anew and renews `run`, so figures set on the old `run` are lost:
  // set them after this. The step lets the components start before the instance is fetched. A
  // failed ASSERT leaves only this helper, not the calling test.
  void LoadGame(const char* json = kResultsScene) {
    Load(json, "Game");
    Step();
    run = StaticHelper::instance();
    ASSERT_NE(run, nullptr);
  }
  // The game flow shows a dialog by activating its panel and hides it by deactivating it.
  void Open(const char* panel) {
    Obj(panel).SetActive(true);
    // The frame that follows the activation is where the dialog's components do their work, so the
    // settled values can be checked as soon as this returns.
    Step();
  }
  void Close(const char* panel) {
    Obj(panel).SetActive(false);
    Step();
  }
  std::string TextOf(const char* path) { return Obj(path).GetComponent<ui::Text>()->text; }
  // Reads the object's own flag, not its parents'. A line hidden by its own component is thus told
  // apart from one that sits in a closed panel.
  bool Active(const char* path) { return Obj(path).activeSelf(); }
  // Each active star adds 1. The sum tells how many are shown, not which ones.
  int StarsShown() {
    int n = 0;
    for (const char* star : {"Completed/Stars/1", "Completed/Stars/2", "Completed/Stars/3"})
      n += Active(star);
    return n;
  }

  // Belongs to the scene loaded last; it must not be kept across a LoadGame.
  StaticHelper* run = nullptr;
};

// Stars are 3 less the infractions and never below 0, while the tally is paid whatever the stars
// are. The double-cash offer depends on the tally alone: it needs more than 0 points.
TEST_F(ResultScreens, SettlementTurnsInfractionsIntoStarsAndPaysTheTally) {
  struct Row {
    int infractions;
    int points;
    int stars;
    bool doubleCash;
    const char* shown;
  };
  // The last row keeps the two rules apart: 9 infractions give 0 stars, yet its 10 points still
  // bring the offer. The fourth takes 30 points away and offers nothing.
  const Row rows[] = {
      {0, 120, 3, true, "120"},  {1, 45, 2, true, "45"}, {2, 0, 1, false, "0"},
      {3, -30, 0, false, "-30"}, {9, 10, 0, true, "10"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.infractions);
    // Every row starts from an empty store with 500 points, or the stars and unlocked levels of
    // the row before would show through.
    PreferencesStore::Install(nullptr);
    SaveSystem::AddPoints(500, false);
    LoadGame();
    run->currentLevel = 2;
    run->numberOfInfractions = r.infractions;
    run->pointsWon = r.points;
    // Four of the five rows expect another number, so a settlement that left this value alone
    // would fail.
    run->starsAwarded = 1;  // the timer's provisional value
    // Made after the load and before the dialog opens, so that only refreshes from the settlement
    // onwards are counted.
    test::EventRecorder rec({"RefreshCoins"});

    Open("Completed");

    EXPECT_EQ(run->starsAwarded, r.stars);
    EXPECT_EQ(SaveSystem::GetLevelStars(2), r.stars);
    StepSeconds(1.2);  // the stars pop in one after another
    EXPECT_EQ(StarsShown(), r.stars);
    EXPECT_TRUE(SaveSystem::GetLevelCompleted(2));
    EXPECT_TRUE(SaveSystem::IsLevelUnlocked(3));
    // Completing level 2 unlocks level 3 and goes no further.
    EXPECT_FALSE(SaveSystem::IsLevelUnlocked(4));
    // A negative tally is subtracted: 500 - 30 leaves 470.
    EXPECT_EQ(SaveSystem::GetCurrentPoints(), 500 + r.points);
    EXPECT_EQ(SaveSystem::GetLevelPointsWon(2), 0) << "the best-points value is not touched";
    // The tally is kept for doubling even when it is 0 or negative; the hidden button is what
    // withholds the offer.
    EXPECT_EQ(run->pointsToDouble, r.points);
    EXPECT_EQ(Active("Completed/DoubleCash"), r.doubleCash);
    EXPECT_EQ(TextOf("Completed/Points"), r.shown);
    EXPECT_EQ(rec.Count("RefreshCoins"), 1u);
  }
}

// The stars pop in one after another, each with a chime and a size that overshoots and
// settles exactly back.
TEST_F(ResultScreens, TheStarsPopInOneAfterAnother) {
  run->currentLevel = 2;
  run->numberOfInfractions = 0;
  run->pointsWon = 10;
  Open("Completed");
  // The award is settled by now, but no star is on yet: the row is filled by time, not by the
  // settlement.
  EXPECT_EQ(StarsShown(), 0);
  StepSeconds(0.4);
  EXPECT_EQ(StarsShown(), 1);
  // The waits add up, so the checks fall 0.4, 0.75 and 1.25 seconds after opening, one more star
  // at each.
  StepSeconds(0.35);
  EXPECT_EQ(StarsShown(), 2);
  StepSeconds(0.5);
  EXPECT_EQ(StarsShown(), 3);
  // The scene gives Stars no AudioSource, so finding one means it was added at run time.
  EXPECT_NE(Obj("Completed/Stars").GetComponent<AudioSource>(), nullptr);
  // The arguments are the star's age and the length of the pop. It starts at 0.4 of full size,
  // passes 1.1 on the way and must end at exactly 1, or the star would stay the wrong size.
  EXPECT_FLOAT_EQ(StarsController::PopScale(0, 0.25f), 0.4f);
  EXPECT_GT(StarsController::PopScale(0.15f, 0.25f), 1.1f);
  EXPECT_FLOAT_EQ(StarsController::PopScale(0.25f, 0.25f), 1);
}

// The arguments are the start, the end, the time passed and the duration. Time past the end holds
// the final figure, a duration of 0 gives it at once, and counting down works too.
TEST(CountUp, CountsFromTheShownFigureToTheNewOneEasingOut) {
  EXPECT_EQ(CountUp::ValueAt(0, 120, 0, 0.8f), 0);
  EXPECT_EQ(CountUp::ValueAt(0, 120, 0.8f, 0.8f), 120);
  EXPECT_EQ(CountUp::ValueAt(0, 120, 5, 0.8f), 120);
  // Half the time has passed, so 1 - 0.5 * 0.5 * 0.5 = 0.875 of the 120 between the figures is
  // added, which is 105.
  EXPECT_EQ(CountUp::ValueAt(120, 240, 0.4f, 0.8f), 120 + 105);  // eased: 7/8 of the way
  EXPECT_EQ(CountUp::ValueAt(50, -30, 0.8f, 0.8f), -30);
  EXPECT_EQ(CountUp::ValueAt(0, 7, 0.1f, 0), 7);
  int64_t last = 0;
  for (float t = 0; t <= 0.8f; t += 0.05f) {
    const int64_t v = CountUp::ValueAt(0, 1000, t, 0.8f);
    // Equal neighbours are allowed, since the figures are whole numbers; a step backwards is not.
    EXPECT_GE(v, last);
    last = v;
  }
}

TEST_F(ResultScreens, StoredStarsOnlyRiseAndTheLastLevelStillUnlocksTheNext) {
  // A better result is stored first; the run below earns only 3 - 2 = 1 star and must not lower
  // it.
  SaveSystem::SetLevelStars(4, 3);
  run->currentLevel = 4;
  run->numberOfInfractions = 2;
  Open("Completed");
  EXPECT_EQ(run->starsAwarded, 1);
  StepSeconds(1.2);
  EXPECT_EQ(StarsShown(), 1) << "the row shows this run's stars";
  EXPECT_EQ(SaveSystem::GetLevelStars(4), 3);
  EXPECT_TRUE(SaveSystem::IsLevelUnlocked(5));
}

TEST_F(ResultScreens, TheCompletedDialogNamesTheLevelAndShowsBothTimes) {
  struct Row {
    int level;
    int64_t target, yours;
    const char *headline, *targetShown, *yoursShown;
  };
  // Levels count from 0 and the headline adds 1. The last field of a time is hundredths, rounded
  // with no carry into the seconds: 995 ms is 99.5 and shows as 100, while 4 ms shows as 00.
  const Row rows[] = {
      {4, kMinute + 5 * kSecond + 4 * kMillisecond, 59 * kSecond + 995 * kMillisecond,
       "LEVEL 5 PASSED", "01:05:00", "00:59:100"},
      {0, 59 * kSecond + 995 * kMillisecond, 0, "LEVEL 1 PASSED", "00:59:100", "00:00:00"},
      {11, 0, 2 * kMinute + 30 * kSecond, "LEVEL 12 PASSED", "00:00:00", "02:30:00"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.headline);
    LoadGame();
    run->currentLevel = r.level;
    run->targetTime = r.target;
    run->yourTime = r.yours;
    Open("Completed");
    EXPECT_EQ(TextOf("Completed/Headline"), r.headline);
    EXPECT_EQ(TextOf("Completed/Target"), r.targetShown);
    EXPECT_EQ(TextOf("Completed/Yours"), r.yoursShown);
  }
}

TEST_F(ResultScreens, ThePenaltyLineOfTheFailedDialogShowsOnlyInCareerMode) {
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    // The mode is static, so it survives the reload that follows and is in place when the panel
    // opens.
    StaticHelper::gameMode = mode;
    LoadGame();
    Open("Failed");
    EXPECT_EQ(Active("Failed/PenaltyLine"), mode == 1);
  }
}

TEST_F(ResultScreens, PedalsHideWhileTheGameIsStoppedAndComeBackWithPlay) {
  struct Row {
    const char* event;
    bool pedals;
  };
  // The order matters, since each event meets the pedals as the one before left them. CarMoved
  // comes when they are already hidden and must not bring them back.
  const Row rows[] = {{"RestartByCollision", false}, {"StopRewind", true},
                      {"StopGame", false},           {"ResumeGame", true},
                      {"SuccessfulParking", false},  {"CarMoved", false}};
  for (const Row& r : rows) {
    // No frame runs before the checks: the pedals have to change within the Trigger call itself.
    EventManager::Trigger(r.event);
    EXPECT_EQ(Active("Controls/Gas"), r.pedals) << r.event;
    EXPECT_EQ(Active("Controls/Brake"), r.pedals) << r.event;
  }
  // The pedals are hidden at this point, so the same ResumeGame that showed them above would be
  // noticed if it were still heard.
  Obj("Controls").GetComponent<UI_Controlls_RewindHide>()->SetEnabled(false);
  EventManager::Trigger("ResumeGame");
  EXPECT_FALSE(Active("Controls/Gas")) << "a disabled component hears nothing";
}

TEST_F(ResultScreens, WithoutUI_DoubleCashTheSettlementWritesNothingAndNamesTheFault) {
  std::string scene = kResultsScene;
  const std::string doubleCash =
      R"({"type": "UI_DoubleCash", "doubleCashButton": "Completed/DoubleCash"})";
  // The text searched for must match the scene's own letter for letter; if it is not found,
  // replace throws out_of_range. A Text takes the component's place, which keeps the JSON valid.
  scene.replace(scene.find(doubleCash), doubleCash.size(), R"({"type": "Text"})");
  LoadGame(scene.c_str());
  run->pointsWon = 120;
  // Capturing starts before the dialog opens, because the message is logged during the opening.
  LogCapture log;
  Open("Completed");
  EXPECT_TRUE(log.Contains("Completed/Points: UI_LevelPoints needs a UI_DoubleCash"));
  EXPECT_FALSE(SaveSystem::GetLevelCompleted(0));
  EXPECT_FALSE(SaveSystem::IsLevelUnlocked(1));
  // None of the 120 points is paid: the missing component stops the whole settlement, not just the
  // offer.
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 0);
}

}  // namespace
}  // namespace pl
