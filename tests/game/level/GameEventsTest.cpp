/*
 * Plays the referee of a driving run, GameEvents, against a small scene holding its dialogs,
 * advert services and car. Tests raise the events that a crash, the timer or the parking would
 * raise, or call the button methods directly, and then compare the events sent, the open dialogs,
 * the run's points and the saved coins. Two results come later than their cause: penalties are
 * judged on the next frame, and whatever waits for an advert goes on once NativeBridge::Report()
 * delivers its outcome. Game mode, saved coins, volume and the advert call list are static, so
 * they outlive a scene and tests set or clear them where they matter.
 */
#include "game/level/GameEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../ui/SceneStubs.h"
#include "engine/ads/NativeBridge.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/net/Application.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/level/CarManager.h"
#include "game/services/FreeCoinsVideo.h"
#include "game/services/RemoteSettings.h"
#include "game/ui/Dialogs.h"
#include "support/EventRecorder.h"
#include "support/RecordingAdBridge.h"
#include "support/World.h"

namespace pl {
namespace {

using test::Heard;

// The driving scene's flow parts: the run state, the referee, the advert services, the dialog
// table with the numbers the referee opens (2 pre-crash, 3 failed, 4 completed, 6 pause) and
// the loading overlay, and the player's car with its supervisor.
constexpr const char* kGameScene = R"({"objects": [
  {"name": "GameManager", "components": [
    {"type": "StaticHelper"},
    {"type": "GameEvents", "Dialogs": "Canvas",
     "doubleCashButton": "Canvas/Holder/Completed/DoubleCash"},
    {"type": "AdsSystemController"}, {"type": "FreeCoinsVideo"}]},
  {"name": "Canvas", "components": [
    {"type": "Dialogs", "dialogsHolder": "Canvas/Holder",
     "dialogs": [null, null, "Canvas/Holder/PreCrash", "Canvas/Holder/Failed",
                 "Canvas/Holder/Completed", null, "Canvas/Holder/Pause"]},
    {"type": "LoadingScreen", "loadingScreen": "Canvas/Loading"}],
   "children": [
    {"name": "Holder", "components": [{"type": "Image", "color": [0, 0, 0, 0.7]}],
     "children": [{"name": "PreCrash"}, {"name": "Failed"},
                  {"name": "Completed", "children": [{"name": "DoubleCash"}]},
                  {"name": "Pause"}]},
    {"name": "Loading"},
    {"name": "Tally", "components": [{"type": "Text"}, {"type": "UI_Coins"}]}]},
  {"name": "Car", "components": [
     {"type": "Rigidbody", "useGravity": false}, {"type": "VehicleController"},
     {"type": "CarManager", "_car": "Car"}],
   "children": [{"name": "Body", "tag": "Player", "components": [
     {"type": "BoxCollider", "size": [1.8, 1.4, 4]}]}]}
]})";

// Recorders built with this list hear only these names, and most tests compare the whole sequence.
// An event added to the flow has to be added here before an unexpected extra one can make a test
// fail.
const Heard kFlowEvents = {"StopCar", "RestartByCollision", "StopGame",           "ResumeGame",
                           "Rewind",  "RefreshCoins",       "RefreshCoinsAwarded"};

class GameFlow : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    AudioDevice::OpenNull();
    test::InstallTestServices();
    // Mode 1 is career and 0 is free driving. The value is static, so it is set before the scene
    // loads and put back in TearDown() for whichever test comes next.
    StaticHelper::gameMode = 1;
    LoadGame();
  }
  void TearDown() override {
    World::TearDown();
    StaticHelper::gameMode = 1;
    test::RemoveTestServices();
    AudioListener::SetGlobalVolume(1);
    AudioDevice::Close();
  }
  void LoadGame() {
    Load(kGameScene, "Game");
    Step();
    // These pointers belong to the scene just loaded. A test that needs a fresh scene must come
    // through here again, or it would go on using components of the old one. The assertions below
    // end only this helper on failure, not the calling test.
    flow = Obj("GameManager").GetComponent<GameEvents>();
    dialogs = Obj("Canvas").GetComponent<Dialogs>();
    run = StaticHelper::instance();
    ASSERT_NE(flow, nullptr);
    ASSERT_NE(run, nullptr);
  }
  // A penalty booked as the XP feed books it.
  void Penalty(int points) {
    // Points are negative here, so a penalty of -40 lowers both totals by 40. Only fields change
    // and no event is sent; the referee finds the new total when a frame runs.
    run->pointsWon += points;
    run->minusPointsWon += points;
    run->numberOfInfractions++;
  }
  // The dialogs open, bottom first, by number.
  std::vector<int> Open() {
    std::vector<int> out;
    // Seven numbers cover the whole dialogs table, including slots 0, 1 and 5, which are null in
    // the scene. A dialog added at 7 or above would go unnoticed until this bound is raised.
    for (int n = 0; n < 7; ++n) {
      if (dialogs->IsDialogShowing(n)) out.push_back(n);
    }
    return out;
  }

  test::SceneStubs stubs;
  GameEvents* flow = nullptr;
  Dialogs* dialogs = nullptr;
  StaticHelper* run = nullptr;
};

TEST_F(GameFlow, RunAndEachFinishedRewindStartWithFreshPointsAndFullSound) {
  AudioListener::SetGlobalVolume(0.3f);
  LoadGame();
  EXPECT_EQ(AudioListener::volume(), 1);

  AudioListener::SetGlobalVolume(0.3f);
  run->isRewind = true;
  run->pointsWon = 50;
  run->numberOfInfractions = 2;
  run->starsAwarded = 2;
  // Unlike pointsWon, the penalty total must survive the end of a rewind, because it keeps
  // counting towards the failure threshold. Only a rewind after a penalty failure clears it, and
  // that happens when the button is clicked.
  run->minusPointsWon = -40;
  EventManager::Trigger("StopRewind");
  EXPECT_EQ(AudioListener::volume(), 1);
  EXPECT_FALSE(run->isRewind);
  EXPECT_EQ(run->pointsWon, 0);
  EXPECT_EQ(run->numberOfInfractions, 0);
  EXPECT_EQ(run->starsAwarded, 0);
  EXPECT_EQ(run->minusPointsWon, -40);
}

TEST_F(GameFlow, EventsOpenTheirDialogs) {
  const struct {
    const char* event;
    int dialog;
  } cases[] = {{"RestartByCollision", 2}, {"SuccessfulParking", 4}};
  for (const auto& c : cases) {
    // A fresh scene for each case keeps the dialog opened by the previous one out of the list.
    LoadGame();
    EventManager::Trigger(c.event);
    EXPECT_EQ(Open(), (std::vector<int>{c.dialog})) << c.event;
  }
}

TEST_F(GameFlow, PenaltiesDownToTheThresholdFailACareerRunOnTheNextFrame) {
  const struct {
    const char* name;
    int mode;
    std::vector<int> penalties;
    bool fails;
  } cases[] = {
      {"career, five times -40", 1, {-40, -40, -40, -40, -40}, true},
      {"career, -160", 1, {-40, -40, -40, -40}, false},
      {"career, -200 at once", 1, {-200}, true},
      {"free driving, -400", 0, {-200, -200}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The sum decides, not the number of infractions: five times -40 and a single -200 both reach
    // the limit of -200, while four times -40 stops at -160. The mode has to be in place before
    // the scene loads.
    StaticHelper::gameMode = c.mode;
    LoadGame();
    test::EventRecorder rec(kFlowEvents);
    for (int p : c.penalties) Penalty(p);
    EXPECT_TRUE(rec.heard.empty());
    Step();
    EXPECT_EQ(rec.heard, c.fails ? (Heard{"StopCar", "RestartByCollision"}) : Heard{});
    EXPECT_EQ(flow->failedDueToNegative, c.fails);
    EXPECT_EQ(Open(), c.fails ? std::vector<int>{2} : std::vector<int>{});
    // The total stays at or below the limit during these frames, so the referee has to remember
    // that it has already failed the run, or it would send the event again on each of them.
    Step(30);
    EXPECT_EQ(rec.Count("RestartByCollision"), c.fails ? 1u : 0u);
  }
}

TEST_F(GameFlow, GivingUpCostsHundredCoinsOnlyInCareer) {
  const struct {
    int mode;
    int pointsAfter;
    int coinsAfter;
  } cases[] = {{1, -100, 400}, {0, 350, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    StaticHelper::gameMode = c.mode;
    LoadGame();
    SaveSystem::AddPoints(500, true);
    run->pointsWon = 350;
    // The event opens dialog 2, which ClickClosePrecrash() then replaces with 3. In career the
    // run's points become -100 outright, not 350 - 100 = 250, while the saved coins drop from 500
    // to 400.
    EventManager::Trigger("RestartByCollision");
    flow->ClickClosePrecrash();
    EXPECT_EQ(run->pointsWon, c.pointsAfter);
    EXPECT_EQ(SaveSystem::GetCurrentPoints(), c.coinsAfter);
    EXPECT_EQ(Open(), (std::vector<int>{3}));  // the pre-crash dialog closed
    EXPECT_EQ(dialogs->dialogsShowing, 1);
  }
}

TEST_F(GameFlow, TimeLimitFailsTheRunUnlessPaused) {
  SaveSystem::AddPoints(500, true);
  test::EventRecorder rec(kFlowEvents);
  // PauseGame() sends StopGame itself, the same event that the timer uses to fail the run. The
  // paused flag therefore has to be set before that event goes out, or pausing would cost 100
  // coins.
  flow->PauseGame();
  EventManager::Trigger("StopGame");  // the timer's, while paused
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 500);
  EXPECT_EQ(Open(), (std::vector<int>{6}));

  flow->ResumeGame();
  rec.heard.clear();
  // The referee hears this before the recorder does, so the StopCar and RefreshCoins it sends
  // while handling the event are recorded ahead of the StopGame that caused them.
  EventManager::Trigger("StopGame");
  // The charge is shown at once: the coin displays refresh inside the failure.
  EXPECT_EQ(rec.heard, (Heard{"StopCar", "RefreshCoins", "StopGame"}));
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 400);
  EXPECT_EQ(Open(), (std::vector<int>{3}));
}

TEST_F(GameFlow, PauseStopsTheRunAndResumeReleasesIt) {
  SaveSystem::AddPoints(500, true);
  test::EventRecorder rec(kFlowEvents);
  flow->PauseGame();
  EXPECT_TRUE(flow->paused);
  EXPECT_EQ(rec.heard, (Heard{"StopCar", "StopGame"}));
  EXPECT_EQ(Open(), (std::vector<int>{6}));
  CarManager& car = *Obj("Car").GetComponent<CarManager>();
  EXPECT_TRUE(car.frozen());
  // Two lots of frames are checked because the hold must not wear off by itself; only ResumeGame
  // lets go of the car.
  Step(120);
  EXPECT_TRUE(car.frozen());
  AudioListener::SetGlobalVolume(0.5f);
  flow->ResumeGame();
  EXPECT_FALSE(flow->paused);
  EXPECT_EQ(rec.heard, (Heard{"StopCar", "StopGame", "ResumeGame"}));
  EXPECT_EQ(dialogs->dialogsShowing, 0);
  EXPECT_TRUE(dialogs->canFadeOut);
  EXPECT_EQ(AudioListener::volume(), 1);
  EXPECT_FALSE(car.frozen());
  // No failure was recorded.
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 500);
  EXPECT_EQ(run->pointsWon, 0);
}

TEST_F(GameFlow, RewindAfterPenaltyFailureStartsTheCountAgain) {
  for (int i = 0; i < 5; ++i) Penalty(-40);
  Step();
  ASSERT_EQ(Open(), (std::vector<int>{2}));
  test::EventRecorder rec(kFlowEvents);
  // The penalty total is cleared at the click. Left at -200, it would fail the run again on the
  // next frame, before the video had even ended.
  flow->ClickRewindTime();
  EXPECT_EQ(test::RecordingAdBridge::calls, (std::vector<std::string>{"showrewardedvideo"}));
  EXPECT_TRUE(run->isRewind);
  EXPECT_FALSE(flow->failedDueToNegative);
  EXPECT_EQ(run->minusPointsWon, 0);
  EXPECT_EQ(run->pointsWon, 0);
  EXPECT_EQ(run->numberOfInfractions, 0);
  EXPECT_EQ(rec.heard, (Heard{"RefreshCoins"}));
  EXPECT_EQ(dialogs->dialogsShowing, 0);

  // The rewind starts only now, when the video reports back. StopRewind is then raised by hand, in
  // place of a rewind that has run to its end.
  NativeBridge::Report(NativeBridge::kFinished);
  EXPECT_EQ(rec.heard, (Heard{"RefreshCoins", "Rewind"}));
  EventManager::Trigger("StopRewind");
  EXPECT_FALSE(run->isRewind);

  // Counting from zero, four penalties give -160 and pass; the fifth reaches -200 and fails. The
  // recorder was created after the first failure, so the count of one is the second failure.
  for (int i = 0; i < 4; ++i) Penalty(-40);
  Step(5);
  EXPECT_EQ(rec.Count("RestartByCollision"), 0u);
  Penalty(-40);
  Step();
  EXPECT_EQ(rec.Count("RestartByCollision"), 1u);
}

TEST_F(GameFlow, RewindAfterACrashKeepsThePenaltiesTowardsTheThreshold) {
  Penalty(-40);
  Penalty(-40);
  run->pointsWon += 150;                  // 70 net
  EventManager::Trigger("RefreshCoins");  // as the XP feed does with each verdict
  EventManager::Trigger("RestartByCollision");
  test::EventRecorder rec(kFlowEvents);
  flow->ClickRewindTime();
  // After a crash the click leaves the points alone as well, so no refresh is sent and the tally
  // goes on showing 150 - 80 = 70 until StopRewind clears it.
  EXPECT_EQ(run->minusPointsWon, -80);
  EXPECT_EQ(rec.Count("RefreshCoins"), 0u);
  NativeBridge::Report(NativeBridge::kSkipped);  // the rewind comes whatever the video did
  EXPECT_EQ(rec.heard, (Heard{"Rewind"}));
  EXPECT_EQ(Obj("Canvas/Tally").GetComponent<ui::Text>()->text, "70");
  EventManager::Trigger("StopRewind");
  EXPECT_EQ(run->pointsWon, 0);
  EXPECT_EQ(run->numberOfInfractions, 0);
  EXPECT_EQ(run->minusPointsWon, -80);
  EXPECT_EQ(rec.heard, (Heard{"Rewind", "RefreshCoins"}));
  EXPECT_EQ(Obj("Canvas/Tally").GetComponent<ui::Text>()->text, "0")
      << "the driving screen's tally starts again with the points";

  // The -80 kept from before the crash and this -120 make -200, so one penalty after the rewind is
  // enough to fail the run.
  Penalty(-120);
  Step();
  EXPECT_EQ(rec.Count("RestartByCollision"), 1u);
}

TEST_F(GameFlow, NextLevelGoesToTheNextUnlockedLevelOrTheList) {
  const struct {
    int selected;
    bool nextUnlocked;
    const char* scene;
    int selectedAfter;
  } cases[] = {
      {2, true, "Game", 3},
      {4, true, "Missions", 4},  // the last of five
      {2, false, "Missions", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    // The first case unlocks level 3, and the last case needs that level locked, so each case
    // starts with preferences installed anew.
    PreferencesStore::Install(nullptr);
    // With no interstitial to wait for, the scene changes on the next frame without any report
    // from the bridge.
    RemoteSettings::firstInterstitial = "none";
    LoadGame();
    run->totalLevels = 5;
    SaveSystem::SetSelectedLevel(c.selected);
    // Selected levels count from 0, so with five levels the last is 4. That case marks level 5 as
    // unlocked too, which means the level total has to be checked besides the unlock flag.
    if (c.nextUnlocked) SaveSystem::SetLevelUnlocked(c.selected + 1);
    flow->ClickNextLevel();
    EXPECT_TRUE(Obj("Canvas/Loading").activeSelf());
    EXPECT_EQ(SaveSystem::GetSelectedLevel(), c.selectedAfter);
    Step();
    EXPECT_TRUE(test::SceneStubs::Showing(c.scene));
  }
}

TEST_F(GameFlow, ResultButtonsLeaveThroughTheInterstitial) {
  const struct {
    std::function<void(GameEvents&)> click;
    const char* scene;
  } cases[] = {{[](GameEvents& g) { g.ClickRestart(); }, "Game"},
               {[](GameEvents& g) { g.ClickGarage(); }, "Garage"},
               {[](GameEvents& g) { g.ClickLevels(); }, "Missions"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    LoadGame();
    // The call list is static and keeps growing, so it is emptied to compare this click alone.
    test::RecordingAdBridge::calls.clear();
    c.click(*flow);
    EXPECT_EQ(test::RecordingAdBridge::calls, (std::vector<std::string>{"showadmob"}));
    Step(10);
    // The overlay stays up while the advert runs.
    ASSERT_EQ(SceneManager::ActiveSceneName(), "Game");
    EXPECT_TRUE(Obj("Canvas/Loading").activeSelf());
    // This report is what lets the scene change go ahead; the frames run before it must not. The
    // load itself then takes place in the following Step().
    NativeBridge::Report(NativeBridge::kFinished);
    Step();
    EXPECT_TRUE(test::SceneStubs::Showing(c.scene));
  }
}

TEST_F(GameFlow, DoubleCashPaysThePointsOnceMore) {
  SaveSystem::AddPoints(1000, true);
  run->pointsToDouble = 120;
  EventManager::Trigger("SuccessfulParking");
  flow->ClickDoubleCash();
  EXPECT_EQ(test::RecordingAdBridge::calls, (std::vector<std::string>{"showrewardedvideo"}));
  // The button goes at the click, not at the payment, so the same points can't be requested again
  // while the video runs.
  EXPECT_FALSE(Obj("Canvas/Holder/Completed/DoubleCash").activeSelf());
  FreeCoinsVideo* video = FreeCoinsVideo::instance();
  // FreeCoinsVideo also handles vehicle unlocks, so the referee leaves it these flags and the
  // amount before the video starts. The report then pays 1000 + 120 = 1120.
  EXPECT_TRUE(video->isRewardedClicked);
  EXPECT_FALSE(video->isVehicleUnlock);
  EXPECT_EQ(video->freeCoinsPoints, 120);
  test::EventRecorder rec(kFlowEvents);
  NativeBridge::Report(NativeBridge::kFinished);
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 1120);
  EXPECT_EQ(rec.heard, (Heard{"RefreshCoins", "RefreshCoinsAwarded"}));
}

TEST_F(GameFlow, LosingTheFocusMidRunPausesLikeThePauseButton) {
  test::EventRecorder rec(kFlowEvents);
  Application::NotifyFocusLost();
  EXPECT_TRUE(flow->paused);
  EXPECT_EQ(rec.heard, (Heard{"StopCar", "StopGame"}));
  EXPECT_EQ(Open(), (std::vector<int>{6}));
  EXPECT_TRUE(Obj("Car").GetComponent<CarManager>()->frozen());

  // Already paused: nothing more.
  Application::NotifyFocusLost();
  EXPECT_EQ(rec.heard.size(), 2u);
  // A second pause dialog would raise this counter to 2, and one resume would no longer bring it
  // back to zero.
  EXPECT_EQ(dialogs->dialogsShowing, 1);
}

TEST_F(GameFlow, LosingTheFocusWithADialogOpenOrAfterTheSceneChangesNothing) {
  EventManager::Trigger("RestartByCollision");
  test::EventRecorder rec(kFlowEvents);
  Application::NotifyFocusLost();
  EXPECT_FALSE(flow->paused);
  EXPECT_TRUE(rec.heard.empty());
  EXPECT_EQ(Open(), (std::vector<int>{2}));

  // A disabled referee, and one gone with its scene, no longer listen.
  LoadGame();
  // The disabled referee still exists, so its flag can be read. After UnloadAll() the pointer is
  // stale, which is why the last check uses only the recorder.
  Obj("GameManager").SetActive(false);
  Application::NotifyFocusLost();
  EXPECT_FALSE(flow->paused);
  SceneManager::UnloadAll();
  Application::NotifyFocusLost();
  EXPECT_TRUE(rec.heard.empty());
}

// Only the rewind or giving up ends a crash: a pause and resume, before choosing or while the
// rewind's video is awaited, leave the crashed car held.
TEST_F(GameFlow, PauseAndResumeAfterACrashNeverReleaseTheCar) {
  CarManager& car = *Obj("Car").GetComponent<CarManager>();
  // The crash is played by hand in two steps: StopCar holds the car, then RestartByCollision
  // offers the choice between rewinding and giving up.
  EventManager::Trigger("StopCar");
  EventManager::Trigger("RestartByCollision");
  ASSERT_TRUE(car.frozen());
  EXPECT_EQ(Open(), (std::vector<int>{2}));

  test::EventRecorder rec(kFlowEvents);
  // The pause dialog goes on top of the pre-crash one, and resuming must close only the pause
  // dialog. ResumeGame is the event that frees the car, so it has to be held back here.
  flow->PauseGame();
  flow->ResumeGame();
  Step(30);
  EXPECT_TRUE(car.frozen());
  EXPECT_EQ(Open(), (std::vector<int>{2})) << "back to the choice";
  EXPECT_EQ(rec.Count("ResumeGame"), 0u);

  // From here no dialog is open, so an open pre-crash dialog can't serve as the sign that a crash
  // is pending. The referee has to know it from its own state until StopRewind arrives.
  flow->ClickRewindTime();  // the video is asked for and awaited
  EXPECT_TRUE(Open().empty());
  flow->PauseGame();
  flow->ResumeGame();
  Step(30);
  EXPECT_TRUE(car.frozen());
  EXPECT_TRUE(Open().empty()) << "still waiting for the rewind's video";
  EXPECT_EQ(rec.Count("ResumeGame"), 0u);

  // Once the rewind has handed the car back, a pause is an ordinary pause again.
  EventManager::Trigger("StopRewind");
  flow->PauseGame();
  flow->ResumeGame();
  EXPECT_EQ(rec.Count("ResumeGame"), 1u);
  EXPECT_FALSE(car.frozen());
}

}  // namespace
}  // namespace pl
