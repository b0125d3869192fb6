/*
 * Checks that a scene change asked of AdsSystemController waits for an interstitial and goes ahead
 * once the advert reports or ten seconds of real time pass. LoadScene stores the target in
 * currentScene, and loadNewScene stays true while the load is pending. The advert's report arrives
 * at FreeCoinsVideo, which releases that load. Time is counted in frames, 60 to a second, so the
 * ten-second wait is 600 steps.
 */
#include "game/services/AdsSystemController.h"

#include <gtest/gtest.h>

#include "ServicesWorld.h"
#include "engine/ads/NativeBridge.h"
#include "game/services/FreeCoinsVideo.h"

namespace pl {
namespace {

using test::Names;
using test::RecordingAdBridge;

// Both components are needed: the controller holds the pending load, and FreeCoinsVideo takes the
// report that ends it.
constexpr const char* kAdsScene =
    R"({"objects": [{"name": "Ads", "components": [{"type": "AdsSystemController"},
                                                    {"type": "FreeCoinsVideo"}]}]})";

class AdsSystemControllerTest : public test::ServicesWorld {
 protected:
  // Valid only after a Load whose scene has the controller; instance() is null in a scene without
  // one.
  AdsSystemController& Ads() { return *AdsSystemController::instance(); }
};

TEST_F(AdsSystemControllerTest, TheInterstitialSettingDecidesWhetherTheLoadWaits) {
  using Report = void (FreeCoinsVideo::*)();
  const std::pair<const char*, Report> reports[] = {
      {"finished", &FreeCoinsVideo::HandleRewardedCallbackFinished},
      {"skipped", &FreeCoinsVideo::HandleRewardedCallbackSkipped},
      {"failed", &FreeCoinsVideo::HandleRewardedCallbackFailed},
  };
  // The setting must match exactly: "Admob" with a capital and "admob" with a trailing newline
  // count as no network, so the scene loads without asking the bridge.
  struct Case {
    std::string interstitial;
    Names calls;  // bridge methods; none means the scene loads at once
  } cases[] = {
      {"admob", {"showadmob"}},
      {"unityads", {"showunityadsvideo"}},
      {"", {}},
      {"none", {}},
      {"Admob", {}},
      {"admob\n", {}},
  };
  for (const Case& c : cases) {
    // Finished, skipped and failed must all release the load, since an interstitial pays nothing
    // and the player must not get stuck behind it.
    for (const auto& [reportName, report] : reports) {
      const std::string name = "\"" + c.interstitial + "\", " + reportName;
      RemoteSettings::firstInterstitial = c.interstitial;
      RecordingAdBridge::calls.clear();
      Load(kAdsScene);
      Ads().LoadScene("ServicesTarget", false);
      EXPECT_EQ(RecordingAdBridge::calls, c.calls) << name;
      EXPECT_EQ(Ads().currentScene, "ServicesTarget") << name;
      Step();
      if (c.calls.empty()) {
        EXPECT_EQ(SceneManager::ActiveSceneName(), "ServicesTarget") << name;
        continue;
      }
      // Waiting for the advert's report: the scene stays.
      Step(60);
      EXPECT_EQ(SceneManager::ActiveSceneName(), "Test") << name;
      EXPECT_TRUE(Ads().loadNewScene) << name;
      (FreeCoinsVideo::instance()->*report)();
      // The report clears the pending flag at once, but the active scene is checked only after the
      // next Step.
      EXPECT_FALSE(Ads().loadNewScene) << name;
      Step();
      EXPECT_EQ(SceneManager::ActiveSceneName(), "ServicesTarget") << name;
    }
  }
}

TEST_F(AdsSystemControllerTest, ReportsWithNoSceneChangePendingDoNothing) {
  Load(kAdsScene);
  FreeCoinsVideo& video = *FreeCoinsVideo::instance();
  video.HandleRewardedCallbackFinished();
  video.HandleRewardedCallbackSkipped();
  video.HandleRewardedCallbackFailed();
  Step(3);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Test");
  // LoadSceneNow with nothing pending does nothing either.
  Ads().currentScene = "ServicesTarget";
  // currentScene holds a real scene name here, so it is the lack of a pending request, not an
  // empty name, that stops the load.
  Ads().LoadSceneNow();
  Step();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Test");
}

TEST_F(AdsSystemControllerTest, WithNoReportTheSceneLoadsAfterTenSecondsOfRealTime) {
  LogCapture log;
  Load(kAdsScene);
  Ads().LoadScene("Elsewhere", false);
  Step(300);
  // A second request while waiting asks the bridge again and replaces the scene.
  Ads().LoadScene("ServicesTarget", false);
  EXPECT_EQ(RecordingAdBridge::calls, (Names{"showadmob", "showadmob"}));
  // This is 899 frames after the first request but 599 after the second, one short of the
  // 600-frame wait; the next two steps cross it.
  Step(599);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Test")
      << "the wait restarted with the second request";
  EXPECT_FALSE(log.Contains("No advert report"));
  Step(2);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "ServicesTarget");
  EXPECT_TRUE(log.Contains("No advert report after 10 s: loading \"ServicesTarget\" anyway"));
}

TEST_F(AdsSystemControllerTest, TheWaitIsRealTimeAndEndsWithTheReport) {
  LogCapture log;
  Load(kAdsScene);
  // At a quarter speed 601 frames are about 10 s of real time but only 2.5 s of game time, so a
  // wait on game time would still be holding the scene.
  Time::SetTimeScale(0.25f);
  Ads().LoadScene("ServicesTarget", false);
  Step(601);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "ServicesTarget") << "game time runs at a quarter";
  Time::SetTimeScale(1);

  // A report in time: no fallback line, and nothing loads twice.
  log.Clear();
  Load(kAdsScene);
  Ads().LoadScene("ServicesTarget", false);
  Step(100);
  FreeCoinsVideo::instance()->HandleRewardedCallbackFinished();
  Step();
  ASSERT_EQ(SceneManager::ActiveSceneName(), "ServicesTarget");
  // Runs well past frame 600 of the request, where a wait that was still armed would log its line
  // and load again.
  Step(700);
  EXPECT_FALSE(log.Contains("No advert report"));
  // One load came from the time-out in the first half and one from the report in the second.
  EXPECT_EQ(TraceCount(R"("kind":"scene","name":"ServicesTarget")"), 2u);
}

TEST_F(AdsSystemControllerTest, TheDesktopAdvertGatesTheLoad) {
  // As with --ads finish, where the remote settings asked for interstitials: the advert runs
  // its 5 s, reports, and the scene loads.
  NativeBridge::Install(std::make_unique<DesktopBridge>());
  NativeBridge::SetInterstitialsWanted(true);
  DesktopBridge::SetFixedOutcome(AdOutcome::Finish);
  Load(kAdsScene);
  Ads().LoadScene("ServicesTarget", false);
  // The 5 s advert lasts 300 frames, so 299 stop just short of its report.
  Step(299);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Test");
  Step(2);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "ServicesTarget");
  EXPECT_EQ(TraceCount(R"("kind":"bridge","method":"showadmob")"), 1u);
  EXPECT_EQ(
      TraceCount(
          R"("report":"HandleRewardedCallbackFinished","receiver":"FreeCoinsVideo","delivered":true)"),
      1u);
}

TEST_F(AdsSystemControllerTest, OneControllerPerScene) {
  Load(R"({"objects": [{"name": "A", "components": [{"type": "AdsSystemController"}]},
                       {"name": "B", "components": [{"type": "AdsSystemController"}]}]})");
  // After a frame the first controller, on A, remains the instance, and the second one's whole
  // object is gone, not just its component.
  Step();
  EXPECT_EQ(AdsSystemController::instance(), Obj("A").GetComponent<AdsSystemController>());
  EXPECT_EQ(scene().FindPath("B"), nullptr);
  Load(R"({"objects": []})");
  EXPECT_EQ(AdsSystemController::instance(), nullptr);
}

}  // namespace
}  // namespace pl
