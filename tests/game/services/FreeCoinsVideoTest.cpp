#include "game/services/FreeCoinsVideo.h"

#include <gtest/gtest.h>

#include "ServicesWorld.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/services/AdsSystemController.h"
#include "game/services/WatchVideoClick.h"

namespace pl {
namespace {

using test::HeardEvents;
using test::Names;
using test::RecordingAdBridge;

constexpr const char* kFreeCoinsScene =
    R"({"objects": [{"name": "Ads", "components": [{"type": "AdsSystemController"},
                                                    {"type": "FreeCoinsVideo"}]}]})";

const std::initializer_list<const char*> kEvents = {"RefreshCoins", "RefreshCoinsAwarded", "Rewind",
                                                    "UnlockVehicleVideo", "NoVideoAdsDialog"};

using Report = void (FreeCoinsVideo::*)();
constexpr Report kFinished = &FreeCoinsVideo::HandleRewardedCallbackFinished;
constexpr Report kSkipped = &FreeCoinsVideo::HandleRewardedCallbackSkipped;
constexpr Report kFailed = &FreeCoinsVideo::HandleRewardedCallbackFailed;

class FreeCoinsVideoTest : public test::ServicesWorld {
 protected:
  FreeCoinsVideo& Video() { return *FreeCoinsVideo::instance(); }
};

TEST_F(FreeCoinsVideoTest, WhatEachVideoEarnsForEachReport) {
  using Start = std::function<void(FreeCoinsVideo&)>;
  const Start coins300 = [](FreeCoinsVideo& v) { v.ClickWatchVideo(300); };
  const Start coins0 = [](FreeCoinsVideo& v) { v.ClickWatchVideo(0); };
  const Start unlock = [](FreeCoinsVideo& v) { v.ClickWatchUnlockVehicleVideo(); };
  const Start rewind = [](FreeCoinsVideo&) {
    AdsSystemController::instance()->ShowRewardedVideo();
  };
  // As the completed dialog's double-cash button does.
  const Start doubleCash = [](FreeCoinsVideo& v) {
    v.isRewardedClicked = true;
    v.isVehicleUnlock = false;
    v.freeCoinsPoints = 120;
    v.ShowRewardedVideo();
  };
  struct Case {
    const char* name;
    Start start;
    Report report;
    Names events;
    int coins;  // change of the balance
  } cases[] = {
      {"coins, finished", coins300, kFinished, {"RefreshCoins", "RefreshCoinsAwarded"}, 300},
      {"coins, skipped", coins300, kSkipped, {}, 0},
      {"coins, failed", coins300, kFailed, {}, 0},
      {"0 coins, finished", coins0, kFinished, {"Rewind"}, 0},
      {"unlock, finished", unlock, kFinished, {"UnlockVehicleVideo"}, 0},
      {"unlock, skipped", unlock, kSkipped, {}, 0},
      {"rewind, finished", rewind, kFinished, {"Rewind"}, 0},
      {"rewind, skipped", rewind, kSkipped, {"Rewind"}, 0},
      {"rewind, failed", rewind, kFailed, {"Rewind"}, 0},
      {"double cash, finished",
       doubleCash,
       kFinished,
       {"RefreshCoins", "RefreshCoinsAwarded"},
       120},
      {"double cash, skipped", doubleCash, kSkipped, {}, 0},
  };
  for (const Case& c : cases) {
    Load(kFreeCoinsScene);
    SaveSystem::AddPoints(1000, true);
    RecordingAdBridge::calls.clear();
    c.start(Video());
    EXPECT_EQ(RecordingAdBridge::calls, (Names{"showrewardedvideo"})) << c.name;
    EXPECT_TRUE(Video().isRewardedClicked) << c.name;
    HeardEvents events(kEvents);
    (Video().*c.report)();
    EXPECT_EQ(events.heard, c.events) << c.name;
    EXPECT_EQ(SaveSystem::GetCurrentPoints(), 1000 + c.coins) << c.name;
    EXPECT_FALSE(Video().isRewardedClicked) << c.name;
    EXPECT_FALSE(Video().isVehicleUnlock) << c.name;

    // The video is over: a further report is taken as the end of an interstitial, and with no
    // scene change pending it changes nothing.
    for (Report again : {kFinished, kSkipped, kFailed}) (Video().*again)();
    Step();
    EXPECT_EQ(events.heard, c.events) << c.name << ": a second report";
    EXPECT_EQ(SaveSystem::GetCurrentPoints(), 1000 + c.coins) << c.name << ": a second report";
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Test") << c.name;
  }
}

TEST_F(FreeCoinsVideoTest, PaidCoinsAreClearedSoASecondFinishedPaysNothing) {
  Load(kFreeCoinsScene);
  Video().ClickWatchVideo(300);
  Video().HandleRewardedCallbackFinished();
  EXPECT_EQ(Video().freeCoinsPoints, 0);
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 300);
  Video().HandleRewardedCallbackFinished();
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 300);
  // A skipped video keeps its amount (only a payment clears it).
  Video().ClickWatchVideo(250);
  Video().HandleRewardedCallbackSkipped();
  EXPECT_EQ(Video().freeCoinsPoints, 250);
}

TEST_F(FreeCoinsVideoTest, WhenNoVideoCanBeStartedItAnswersAtOnceAsFailed) {
  struct Case {
    const char* name;
    std::string network;
    bool bridgeAnswers;
    Names calls;
  } cases[] = {
      {"another network", "none", true, {}},
      {"the network in another case", "Unity", true, {}},
      {"the bridge call fails", "unity", false, {"showrewardedvideo"}},
  };
  for (const Case& c : cases) {
    RemoteSettings::rewardedVideoNetwork = c.network;
    RecordingAdBridge::answer = c.bridgeAnswers;
    Load(kFreeCoinsScene);
    RecordingAdBridge::calls.clear();
    HeardEvents events(kEvents);

    // The rewind video still frees the crashed car.
    AdsSystemController::instance()->ShowRewardedVideo();
    EXPECT_EQ(events.heard, (Names{"Rewind"})) << c.name;
    EXPECT_FALSE(Video().isRewardedClicked) << c.name;

    // A coin video leaves nothing pending, so the next interstitial's report loads the scene
    // and pays nothing.
    Video().ClickWatchVideo(300);
    EXPECT_FALSE(Video().isRewardedClicked) << c.name;
    RecordingAdBridge::answer = true;
    AdsSystemController::instance()->LoadScene("ServicesTarget", false);
    Video().HandleRewardedCallbackFinished();
    Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "ServicesTarget") << c.name;
    EXPECT_EQ(SaveSystem::GetCurrentPoints(), 0) << c.name;
    EXPECT_EQ(events.heard, (Names{"Rewind"})) << c.name;
    // Each video asked the bridge (or not) once, then the interstitial.
    Names expected = c.calls;
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    expected.push_back("showadmob");
    EXPECT_EQ(RecordingAdBridge::calls, expected) << c.name;
  }
}

TEST_F(FreeCoinsVideoTest, TheCoinButtonThroughTheDesktopAdvert) {
  // As with --ads finish: the report comes from the simulated advert, by name, to this scene's
  // FreeCoinsVideo.
  NativeBridge::Install(std::make_unique<DesktopBridge>());
  DesktopBridge::SetFixedOutcome(AdOutcome::Finish);
  Load(R"({"objects": [
    {"name": "Ads", "components": [{"type": "AdsSystemController"}, {"type": "FreeCoinsVideo"}]},
    {"name": "Coin Button", "components": [{"type": "WatchVideoClick", "coins": 150}]}]})");
  HeardEvents events(kEvents);
  const auto* type = ComponentRegistry::Find("WatchVideoClick");
  ASSERT_TRUE(type);
  (*type->FindMethod("ClickWatchVideo"))(*Obj("Coin Button").GetComponent<WatchVideoClick>());
  EXPECT_EQ(Video().freeCoinsPoints, 150);
  Step(119);  // the rewarded video's 2 s card
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 0);
  Step(2);
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 150);
  EXPECT_EQ(events.heard, (Names{"RefreshCoins", "RefreshCoinsAwarded"}));
}

TEST_F(FreeCoinsVideoTest, TheCoinButtonIsShownOnlyWhileRewardedVideosAreAllowed) {
  for (int setting : {1, 0, 2, -1}) {
    RemoteSettings::showRewardedVideoAds = setting;
    Load(R"({"objects": [{"name": "Coin Button", "components": [{"type": "WatchVideoClick"}]}]})");
    Step();
    EXPECT_EQ(Obj("Coin Button").activeSelf(), setting != 0) << setting;
  }
  // A text whose third field is not a number hides it.
  RemoteSettings::ParseData("1<->1<->abc<->unity<->1<->admob");
  Load(R"({"objects": [{"name": "Coin Button", "components": [{"type": "WatchVideoClick"}]}]})");
  Step();
  EXPECT_FALSE(Obj("Coin Button").activeSelf());
}

TEST_F(FreeCoinsVideoTest, TheCoinButtonWithoutAVideoComponentAsksForTheNoticeDialog) {
  Load(R"({"objects": [{"name": "Coin Button", "components": [{"type": "WatchVideoClick"}]}]})");
  HeardEvents events(kEvents);
  Obj("Coin Button").GetComponent<WatchVideoClick>()->ClickWatchVideo(300);
  EXPECT_EQ(events.heard, (Names{"NoVideoAdsDialog"}));
  EXPECT_TRUE(RecordingAdBridge::calls.empty());
}

// The watchdog: a rewarded video that never reports is answered as failed 60 s of real time
// after it was asked for (for the rewind video that grants the rewind, as a failed one does);
// a report that comes after that is the timed-out video's and is ignored. While the video is
// awaited a line says so.
TEST_F(FreeCoinsVideoTest, AVideoThatNeverReportsIsTakenAsFailedAfterAMinute) {
  struct Case {
    const char* name;
    double reportAfter;  // seconds after the request; < 0: never
    Report report;
    Names events;
  } cases[] = {
      {"never", -1, kFinished, {"Rewind"}},
      {"in time", 30, kFinished, {"Rewind"}},
      {"late, finished", 61, kFinished, {"Rewind"}},
      {"late, failed", 61, kFailed, {"Rewind"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(kFreeCoinsScene);
    Step();
    HeardEvents heard(kEvents);
    AdsSystemController::instance()->ShowRewardedVideo();  // the rewind video
    SceneObject* line = scene().FindPath("Video Wait/Waiting For The Video");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->activeInHierarchy());
    StepSeconds(59);
    EXPECT_TRUE(heard.heard.empty() || c.reportAfter >= 0);
    for (int frame = 59 * 60; frame < 70 * 60; ++frame) {
      if (c.reportAfter >= 0 && frame == static_cast<int>(c.reportAfter * 60))
        (Video().*c.report)();
      Step();
    }
    EXPECT_EQ(heard.heard, c.events) << "one answer per video, whatever comes late";
    EXPECT_FALSE(Video().waitingForReport());
    EXPECT_FALSE(line->activeInHierarchy());
  }
}

// A late report is the timed-out video's only: the next video's report is honoured.
TEST_F(FreeCoinsVideoTest, AfterALateReportTheNextVideoPaysAsUsual) {
  Load(kFreeCoinsScene);
  Step();
  SaveSystem::AddPoints(100, true);
  Video().ClickWatchVideo(300);
  StepSeconds(61);
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 100) << "a timed-out coin video pays nothing";
  Video().HandleRewardedCallbackFinished();  // the old video's report, late
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 100);
  Video().ClickWatchVideo(300);
  Video().HandleRewardedCallbackFinished();
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 400);
}

}  // namespace
}  // namespace pl
