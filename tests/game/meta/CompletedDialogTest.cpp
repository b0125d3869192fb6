// The completed dialog inside the real game flow (GameEvents, the dialog stack, the rewarded
// video): the double cash pays once and doubles the tally on screen, and a player who then
// closes the dialog with the back key, pauses, resumes, drives out of the bay and parks again
// is shown the same result and paid nothing more. A restart is a new attempt.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/NativeBridge.h"
#include "engine/input/Input.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/level/GameEvents.h"
#include "game/services/RemoteSettings.h"
#include "game/ui/Dialogs.h"
#include "support/EventRecorder.h"
#include "support/RecordingAdBridge.h"
#include "support/World.h"

namespace pl {
namespace {

// The driving scene's dialog table: 2 pre-crash, 3 failed, 4 completed, 6 pause.
constexpr const char* kGameScene = R"({"objects": [
  {"name": "GameManager", "components": [
    {"type": "StaticHelper"},
    {"type": "UI_DoubleCash", "doubleCashButton": "Canvas/Holder/Completed/DoubleCash"},
    {"type": "GameEvents", "Dialogs": "Canvas",
     "doubleCashButton": "Canvas/Holder/Completed/DoubleCash"},
    {"type": "AdsSystemController"},
    {"type": "FreeCoinsVideo"}]},
  {"name": "Canvas",
   "components": [{"type": "Canvas"},
                  {"type": "Dialogs", "dialogsHolder": "Canvas/Holder",
                   "dialogs": [null, null, "Canvas/Holder/PreCrash", "Canvas/Holder/Failed",
                               "Canvas/Holder/Completed", null, "Canvas/Holder/Pause"]}],
   "children": [
    {"name": "Coins", "components": [{"type": "Text"}, {"type": "CoinsHUD"}]},
    {"name": "Controls",
     "components": [{"type": "UI_Controlls_RewindHide", "gas": "Canvas/Controls/Gas",
                     "brake": "Canvas/Controls/Brake"}],
     "children": [{"name": "Gas"}, {"name": "Brake"}]},
    {"name": "Holder", "components": [{"type": "Image", "color": [0, 0, 0, 0.6]}],
     "children": [
      {"name": "PreCrash", "active": false},
      {"name": "Failed", "active": false},
      {"name": "Completed", "active": false, "children": [
        {"name": "Points", "components": [{"type": "Text"}, {"type": "UI_LevelPoints"}]},
        {"name": "Tally", "components": [{"type": "Text"}, {"type": "UI_Coins"}]},
        {"name": "Stars",
         "components": [{"type": "StarsController",
                         "stars": ["Canvas/Holder/Completed/Stars/1",
                                   "Canvas/Holder/Completed/Stars/2",
                                   "Canvas/Holder/Completed/Stars/3"]}],
         "children": [{"name": "1"}, {"name": "2"}, {"name": "3"}]},
        {"name": "DoubleCash"}]},
      {"name": "Pause", "active": false}]}]}
]})";

class CompletedDialog : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    test::InstallTestServices();
    Input::Reset();
    FrameLoop::SetInputHook([this] {
      Input::BeginFrame();
      Input::OnKey(Key::Escape, _pressBack);
      _pressBack = false;
    });
    LoadGame();
  }
  void TearDown() override {
    World::TearDown();
    test::RemoveTestServices();
    Input::Reset();
  }
  void LoadGame() {
    Load(kGameScene, "Game");
    Step();
    run = StaticHelper::instance();
    flow = Obj("GameManager").GetComponent<GameEvents>();
    dialogs = Obj("Canvas").GetComponent<Dialogs>();
    ASSERT_TRUE(run && flow && dialogs);
  }
  void PressBack() {
    _pressBack = true;
    Step();
  }
  std::string TextOf(const char* path) { return Obj(path).GetComponent<ui::Text>()->text; }
  bool Active(const char* path) { return Obj(path).activeInHierarchy(); }
  int StarsShown() {
    int n = 0;
    for (const char* star : {"Canvas/Holder/Completed/Stars/1", "Canvas/Holder/Completed/Stars/2",
                             "Canvas/Holder/Completed/Stars/3"})
      n += Active(star);
    return n;
  }

  StaticHelper* run = nullptr;
  GameEvents* flow = nullptr;
  Dialogs* dialogs = nullptr;

 private:
  bool _pressBack = false;
};

TEST_F(CompletedDialog, SettlesOncePerAttemptWhateverWayItIsOpenedAgain) {
  SaveSystem::AddPoints(1000, false);
  run->currentLevel = 1;
  run->pointsWon = 120;

  EventManager::Trigger("SuccessfulParking");
  Step();
  ASSERT_TRUE(dialogs->IsDialogShowing(GameEvents::kCompletedDialog));
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 1120);
  EXPECT_EQ(TextOf("Canvas/Coins"), "1120");
  EXPECT_EQ(TextOf("Canvas/Holder/Completed/Points"), "120");
  EXPECT_EQ(TextOf("Canvas/Holder/Completed/Tally"), "120");
  StepSeconds(1.2);  // the stars pop in one after another
  EXPECT_EQ(StarsShown(), 3);
  ASSERT_TRUE(Active("Canvas/Holder/Completed/DoubleCash"));

  // The double-cash video, watched to the end, pays the tally once more.
  flow->ClickDoubleCash();
  EXPECT_EQ(test::RecordingAdBridge::calls, (std::vector<std::string>{"showrewardedvideo"}));
  ASSERT_TRUE(NativeBridge::Report(NativeBridge::kFinished));
  Step();
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 1240);
  EXPECT_EQ(TextOf("Canvas/Coins"), "1240");
  EXPECT_EQ(TextOf("Canvas/Holder/Completed/Tally"), "240");
  EXPECT_FALSE(Active("Canvas/Holder/Completed/DoubleCash"));

  // Back key, pause, resume: the car is the player's again.
  PressBack();
  EXPECT_FALSE(dialogs->IsDialogShowing(GameEvents::kCompletedDialog));
  flow->PauseGame();
  Step();
  EXPECT_FALSE(Active("Canvas/Controls/Gas"));
  flow->ResumeGame();
  Step(40);  // the holder fades out
  EXPECT_TRUE(Active("Canvas/Controls/Gas"));
  EXPECT_FALSE(dialogs->IsShowing());
  EXPECT_FALSE(Active("Canvas/Holder"));

  // Out of the bay a penalty is booked and the timer runs over the target; then the car parks.
  run->pointsWon -= 40;
  run->minusPointsWon -= 40;
  run->numberOfInfractions = 1;
  run->starsAwarded = 2;
  test::EventRecorder rec({"RefreshCoins", "RefreshCoinsAwarded"});
  EventManager::Trigger("SuccessfulParking");
  Step();

  ASSERT_TRUE(dialogs->IsDialogShowing(GameEvents::kCompletedDialog));
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 1240) << "nothing is paid again";
  EXPECT_TRUE(rec.heard.empty());
  EXPECT_EQ(TextOf("Canvas/Coins"), "1240");
  EXPECT_EQ(TextOf("Canvas/Holder/Completed/Points"), "120");
  EXPECT_EQ(TextOf("Canvas/Holder/Completed/Tally"), "240");
  StepSeconds(1.2);  // the stars pop in one after another
  EXPECT_EQ(StarsShown(), 3);
  EXPECT_EQ(run->starsAwarded, 3);
  EXPECT_EQ(run->pointsToDouble, 120);
  EXPECT_EQ(SaveSystem::GetLevelStars(1), 3);
  EXPECT_FALSE(Active("Canvas/Holder/Completed/DoubleCash")) << "no second double cash";
  EXPECT_FALSE(Active("Canvas/Controls/Gas"));

  // The restart button reloads the scene: a new attempt, settled and paid on its own.
  LoadGame();
  run->currentLevel = 1;
  run->pointsWon = 70;
  EventManager::Trigger("SuccessfulParking");
  Step();
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 1310);
  EXPECT_EQ(TextOf("Canvas/Holder/Completed/Points"), "70");
  EXPECT_TRUE(Active("Canvas/Holder/Completed/DoubleCash"));
}

// Without the double cash taken, the offer stays open across the reopening, and the video
// then pays the settled tally, not what the later driving made of pointsWon.
TEST_F(CompletedDialog, AnOfferNotTakenStaysOpenForTheSettledTally) {
  run->pointsWon = 120;
  EventManager::Trigger("SuccessfulParking");
  Step();
  PressBack();
  flow->PauseGame();
  flow->ResumeGame();
  Step();
  run->pointsWon += 70;
  EventManager::Trigger("SuccessfulParking");
  Step();
  ASSERT_TRUE(Active("Canvas/Holder/Completed/DoubleCash"));
  flow->ClickDoubleCash();
  ASSERT_TRUE(NativeBridge::Report(NativeBridge::kFinished));
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 240);
}

}  // namespace
}  // namespace pl
