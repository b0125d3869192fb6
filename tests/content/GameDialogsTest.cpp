// The driving scene's dialog layer as the game ships it (content/templates/GameDialogs.json):
// each card is opened the way the run opens it, its buttons are pressed with a pointer like a
// player's finger, and the flow's reaction is read: the dialog stack, the advert bridge, the
// scene that loads, the settled result on the completed card.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../engine/ui/UiWorld.h"
#include "../game/ui/SceneStubs.h"
#include "engine/ads/NativeBridge.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "game/core/EventManager.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/level/GameEvents.h"
#include "game/meta/Confetti.h"
#include "game/services/RemoteSettings.h"
#include "game/ui/Dialogs.h"
#include "support/EventRecorder.h"
#include "support/RecordingAdBridge.h"

namespace pl {
namespace {

using test::Heard;

// The referee and the advert services on "GameManager" as the Game scene has them, a button of
// the driving screen underneath, and the dialog layer from the real content folder.
constexpr const char* kScene = R"({"objects": [
  {"name": "GameManager", "components": [
    {"type": "StaticHelper"},
    {"type": "GameEvents", "Dialogs": "Dialogs Canvas",
     "doubleCashButton": "Dialogs Canvas/Holder/Completed/DoubleCash"},
    {"type": "AdsSystemController"}, {"type": "FreeCoinsVideo"}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Pause", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "HUD/Pause", "component": "CallLog",
                                      "method": "Hit"}]},
      {"type": "CallLog", "label": "driving screen"}]}]},
  {"template": "GameDialogs", "name": "Dialogs Canvas"}
]})";

constexpr const char* kCard = "Dialogs Canvas/Holder/";

class GameDialogs : public test::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    test::InstallTestServices();
    StaticHelper::gameMode = 1;
    LoadGame();
  }
  void TearDown() override {
    UiWorld::TearDown();
    StaticHelper::gameMode = 1;
    test::RemoveTestServices();
    ui::FontLibrary::CloseAll();
  }
  void LoadGame() {
    Load(kScene, "Game");
    Step();
    run = StaticHelper::instance();
    flow = Obj("GameManager").GetComponent<GameEvents>();
    dialogs = Obj("Dialogs Canvas").GetComponent<Dialogs>();
    ASSERT_TRUE(run && flow && dialogs);
  }
  // Opens a dialog the way the run does, and lets the backdrop finish fading in.
  void Open(const std::string& card) {
    if (card == "PreCrash") EventManager::Trigger("RestartByCollision");
    if (card == "Failed") EventManager::Trigger("StopGame");  // the time limit
    if (card == "Completed") EventManager::Trigger("SuccessfulParking");
    if (card == "Pause") flow->PauseGame();
    Step(32);
  }
  void Press(const std::string& path) { Click(std::string(kCard) + path); }
  // The dialogs open, by number.
  std::vector<int> Showing() {
    std::vector<int> out;
    for (int n = 0; n < 7; ++n) {
      if (dialogs->IsDialogShowing(n)) out.push_back(n);
    }
    return out;
  }
  std::string TextOf(const std::string& path) {
    return Get<ui::Text>(std::string(kCard) + path).text;
  }
  bool Active(const std::string& path) {
    return Obj(std::string(kCard) + path).activeInHierarchy();
  }

  // Stand-ins for the scenes the buttons leave to, then the real content/ for the template.
  test::SceneStubs stubs;
  StaticHelper* run = nullptr;
  GameEvents* flow = nullptr;
  Dialogs* dialogs = nullptr;
};

TEST_F(GameDialogs, TheFlowsDialogNumbersOpenTheirCards) {
  const struct {
    const char* card;
    int number;
  } cases[] = {{"PreCrash", 2}, {"Failed", 3}, {"Completed", 4}, {"Pause", 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    LoadGame();
    Open(c.card);
    EXPECT_EQ(Showing(), (std::vector<int>{c.number}));
    EXPECT_TRUE(Active(c.card));
    EXPECT_TRUE(Obj("Dialogs Canvas/Holder").activeSelf());
  }
}

// Every way out of a run shows the loading overlay, asks for the interstitial and loads its
// scene when the advert is over.
TEST_F(GameDialogs, LeavingButtonsLoadTheirSceneBehindTheLoadingOverlay) {
  const struct {
    const char* card;
    const char* button;
    const char* scene;
  } cases[] = {
      {"Failed", "Restart", "Game"},       {"Failed", "Levels", "Missions"},
      {"Failed", "Garage", "Garage"},      {"Completed", "Restart", "Game"},
      {"Completed", "Levels", "Missions"}, {"Completed", "Garage", "Garage"},
      {"Pause", "Restart", "Game"},        {"Pause", "Levels", "Missions"},
      {"Pause", "Garage", "Garage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.card) + "/" + c.button);
    LoadGame();
    test::RecordingAdBridge::calls.clear();
    Open(c.card);
    EXPECT_FALSE(Obj("Dialogs Canvas/Loading").activeSelf());
    Press(std::string(c.card) + "/" + c.button);
    EXPECT_TRUE(Obj("Dialogs Canvas/Loading").activeSelf());
    EXPECT_EQ(test::RecordingAdBridge::calls, (std::vector<std::string>{"showadmob"}));
    ASSERT_TRUE(NativeBridge::Report(NativeBridge::kFinished));
    Step();
    EXPECT_TRUE(test::SceneStubs::Showing(c.scene));
  }
}

TEST_F(GameDialogs, NextLevelGoesToTheNextLevelOrAfterTheLastToTheList) {
  const struct {
    int selected;
    const char* scene;
    int selectedAfter;
  } cases[] = {{0, "Game", 1}, {2, "Missions", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    SaveSystem::SetSelectedLevel(c.selected);
    LoadGame();
    run->totalLevels = 3;
    run->currentLevel = c.selected;
    Open("Completed");  // the settlement unlocks the level after this one
    Press("Completed/NextLevel");
    ASSERT_TRUE(NativeBridge::Report(NativeBridge::kFinished));
    Step();
    EXPECT_TRUE(test::SceneStubs::Showing(c.scene));
    EXPECT_EQ(SaveSystem::GetSelectedLevel(), c.selectedAfter);
  }
}

TEST_F(GameDialogs, PreCrashOffersTheRewindVideoOrGivingUp) {
  SaveSystem::AddPoints(500, true);
  run->pointsWon = 80;
  Open("PreCrash");
  {
    test::EventRecorder rec({"Rewind"});
    Press("PreCrash/Rewind");
    EXPECT_EQ(test::RecordingAdBridge::calls, (std::vector<std::string>{"showrewardedvideo"}));
    EXPECT_TRUE(run->isRewind);
    EXPECT_EQ(Showing(), std::vector<int>{});
    ASSERT_TRUE(NativeBridge::Report(NativeBridge::kSkipped));
    Step();
    EXPECT_EQ(rec.heard, (Heard{"Rewind"}));
  }

  // Giving up is the one way out besides the video: it says what it costs, ends the run as
  // failed at the career price and shows the new balance at once.
  LoadGame();
  SaveSystem::AddPoints(500, true);
  run->pointsWon = 80;
  Open("PreCrash");
  EXPECT_EQ(Obj(std::string(kCard) + "PreCrash").FindChild("Close"), nullptr);
  EXPECT_EQ(Obj(std::string(kCard) + "PreCrash/GiveUp/Label").GetComponent<ui::Text>()->text,
            "GIVE UP (-100)");
  test::EventRecorder coins({"RefreshCoins"});
  Press("PreCrash/GiveUp");
  EXPECT_EQ(Showing(), (std::vector<int>{3}));
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 400);
  EXPECT_EQ(coins.heard, (Heard{"RefreshCoins"}));
}

TEST_F(GameDialogs, ResumeClosesThePauseAndHandsTheCarBack) {
  test::EventRecorder rec({"ResumeGame"});
  Open("Pause");
  EXPECT_TRUE(flow->paused);
  Press("Pause/Resume");
  EXPECT_FALSE(flow->paused);
  EXPECT_EQ(Showing(), std::vector<int>{});
  EXPECT_EQ(rec.heard, (Heard{"ResumeGame"}));
  Step(32);
  EXPECT_FALSE(Obj("Dialogs Canvas/Holder").activeSelf());
}

TEST_F(GameDialogs, CompletedCardShowsTheSettledRunAndDoublesItOnce) {
  SaveSystem::AddPoints(1000, true);
  run->currentLevel = 1;
  run->pointsWon = 120;
  run->numberOfInfractions = 1;
  run->targetTime = 650'040'000;  // 1 min 5.004 s in 100-ns ticks
  Open("Completed");
  EXPECT_EQ(TextOf("Completed/Header/Title"), "LEVEL 2 PASSED");
  EXPECT_EQ(TextOf("Completed/Stats/Target Time"), "01:05:00");
  EXPECT_EQ(TextOf("Completed/Stats/Points"), "120");
  // The coins count up to the amount while the stars pop in one after another.
  // (Open has shown it for about half a second of its 0.8.)
  const int64_t early = std::stoll(TextOf("Completed/Earned/Amount"));
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 120);
  // Confetti showers over the card, then is gone; it never catches the presses below.
  const Confetti* confetti =
      Obj(std::string(kCard) + "Completed/Confetti").GetComponent<Confetti>();
  ASSERT_NE(confetti, nullptr);
  EXPECT_GT(confetti->alive(), 40);
  size_t pieces = 0;
  for (const UiQuad& q : UiDrawList::Frame().quads)
    pieces += q.image == TextureLibrary::Get("confetti").get();
  EXPECT_GT(pieces, 40u);
  StepSeconds(1.2);
  EXPECT_EQ(TextOf("Completed/Earned/Amount"), "120");
  EXPECT_EQ(std::vector<bool>({Active("Completed/Stars/Star 1"), Active("Completed/Stars/Star 2"),
                               Active("Completed/Stars/Star 3")}),
            (std::vector<bool>{true, true, false}));
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 1120);
  ASSERT_TRUE(Active("Completed/DoubleCash"));

  Press("Completed/DoubleCash");
  EXPECT_EQ(test::RecordingAdBridge::calls, (std::vector<std::string>{"showrewardedvideo"}));
  EXPECT_FALSE(Active("Completed/DoubleCash"));
  ASSERT_TRUE(NativeBridge::Report(NativeBridge::kFinished));
  Step();
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 1240);
  StepSeconds(1);  // counting on from 120
  EXPECT_EQ(TextOf("Completed/Earned/Amount"), "240");
  StepSeconds(1.5);
  EXPECT_EQ(confetti->alive(), 0);
  EXPECT_EQ(TextOf("Completed/Stats/Points"), "120");
}

TEST_F(GameDialogs, NothingToDoubleHidesTheOffer) {
  for (int points : {0, -30}) {
    SCOPED_TRACE(points);
    LoadGame();
    run->pointsWon = points;
    Open("Completed");
    EXPECT_FALSE(Active("Completed/DoubleCash"));
    EXPECT_TRUE(Active("Completed/NextLevel"));
  }
}

TEST_F(GameDialogs, FailedCardShowsThePenaltyOnlyInCareer) {
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    StaticHelper::gameMode = mode;
    LoadGame();
    Open("Failed");
    EXPECT_EQ(Active("Failed/Penalty"), mode == 1);
    EXPECT_TRUE(Active("Failed/Restart"));
  }
}

// The driving screen stays untouchable behind an open card and behind the loading overlay, and
// the back key does not dismiss a card: each one is left only through its buttons.
TEST_F(GameDialogs, CardsAndTheLoadingOverlayAreModal) {
  const Vec2 corner{20, 700};  // beside every card, on the driving screen's button
  Click(corner);
  EXPECT_EQ(test::CallLog::heard, (std::vector<std::string>{"driving screen"}));

  Open("PreCrash");
  Click(corner);
  Key(pl::Key::Escape, true);
  Step();
  Key(pl::Key::Escape, false);
  Step();
  EXPECT_EQ(Showing(), (std::vector<int>{2}));
  EXPECT_EQ(test::CallLog::heard.size(), 1u);

  Press("PreCrash/GiveUp");
  Press("Failed/Restart");  // the interstitial is never reported: the overlay stays up
  dialogs->CloseDialogHolderAndDeactivate();
  Click(corner);
  EXPECT_TRUE(Obj("Dialogs Canvas/Loading").activeSelf());
  EXPECT_EQ(test::CallLog::heard.size(), 1u);
}

// The preview scene under tests/scenes shows each card for a look at it; each of its scripts
// must still open the card it is named after.
TEST_F(GameDialogs, ThePreviewScriptsOpenTheirCards) {
  const std::string scenes = std::string(PARKLINE_SOURCE_DIR) + "/tests/scenes/";
  const std::string preview = SceneLoader::ReadJsonFile(scenes + "DialogsPreview.json").dump();
  const struct {
    const char* script;
    const char* shown;
  } cases[] = {{"PreCrash", "Dialogs Canvas/Holder/PreCrash"},
               {"Failed", "Dialogs Canvas/Holder/Failed"},
               {"Completed", "Dialogs Canvas/Holder/Completed/DoubleCash"},
               {"Pause", "Dialogs Canvas/Holder/Pause"},
               {"Loading", "Dialogs Canvas/Loading"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // The scripts count frames from the start of the program.
    SceneManager::UnloadAll();
    FrameLoop::Reset();
    Time::Reset();
    ScriptedInput script = ScriptedInput::FromFile(scenes + "DialogsPreview/" + c.script + ".json");
    FrameLoop::SetInputHook([&script] {
      Input::BeginFrame();
      script.Apply(Time::frameCount(), Time::time());
    });
    Load(preview, "DialogsPreview");
    Step(110);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(Obj(c.shown).activeInHierarchy());
  }
  FrameLoop::SetInputHook({});
}

}  // namespace
}  // namespace pl
