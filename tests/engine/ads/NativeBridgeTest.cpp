/*
 * Follows an advert request from the game to the report that comes back. A call goes to the
 * installed bridge, and the desktop one puts a DesktopAdvert in the current scene. As frames step,
 * that advert ends and, unless fixed never to answer, reports by operation name to the receiver
 * type found in the scene. BridgeProbe plays that receiver and keeps what it hears in static
 * lists, which outlive scene loads. The bridge, the receiver and the advert settings are static
 * state too, so the fixture resets them around its tests.
 */
#include "engine/ads/NativeBridge.h"

#include <gtest/gtest.h>

#include "engine/ads/DesktopAdvert.h"
#include "engine/ads/DesktopBridge.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWorld.h"

namespace pl {

// Stands in for the game's receiver of advert reports: records what it heard, with the frame.
class BridgeProbe : public Component {
 public:
  static inline std::vector<std::string> heard;
  // Runs parallel to heard: entry i is the frame in which report i arrived, as long as both lists
  // are cleared together.
  static inline std::vector<int64_t> frames;
  void Hear(const char* what) {
    heard.push_back(what);
    frames.push_back(Time::frameCount());
  }
  // Hear takes a C string, so data() is enough only while the constant views null-terminated text.
  void Finished() { Hear(NativeBridge::kFinished.data()); }
  void Skipped() { Hear(NativeBridge::kSkipped.data()); }
  void Failed() { Hear(NativeBridge::kFailed.data()); }
  static void Describe(Fields<BridgeProbe>& f) {
    // The handlers are registered under the same text that Report is given, because the operation
    // is looked up by name. A name not listed here counts as an operation the receiver lacks.
    f.Method(std::string(NativeBridge::kFinished), &BridgeProbe::Finished);
    f.Method(std::string(NativeBridge::kSkipped), &BridgeProbe::Skipped);
    f.Method(std::string(NativeBridge::kFailed), &BridgeProbe::Failed);
  }
};
PL_COMPONENT(BridgeProbe)

namespace {

using Heard = std::vector<std::string>;

// A platform bridge that only records its calls.
class RecordingBridge : public NativeBridge {
 public:
  // Borrowed from the test. The list lives outside the bridge, so it can still be read once
  // ownership of the bridge has moved to NativeBridge.
  std::vector<std::string>* calls;
  bool answer = true;
  explicit RecordingBridge(std::vector<std::string>* c) : calls(c) {}

 protected:
  // Both call forms end here: Call passes a null arg and CallArg a pointer to its argument, giving
  // entries such as "showadmob" and "share(hello)". Nothing is traced here, so the trace lines the
  // test counts come from the calling side.
  bool OnCall(std::string_view method, const std::string_view* arg) override {
    calls->push_back(std::string(method) + (arg ? "(" + std::string(*arg) + ")" : ""));
    return answer;
  }
};

class BridgeTest : public test::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    BridgeProbe::heard.clear();
    BridgeProbe::frames.clear();
    // The receiver is named by component type, not by object. A report needs an active component
    // of that type in the current scene, so tests that expect delivery load the probe first.
    NativeBridge::SetReceiver("BridgeProbe");
    NativeBridge::Install(std::make_unique<DesktopBridge>());
    DesktopBridge::SetFixedOutcome(std::nullopt);
    Trace::StartCapture();
  }
  // Static settings would otherwise carry over into the next test in the same process. The bridge
  // is removed while the scene still exists.
  void TearDown() override {
    DesktopBridge::SetFixedOutcome(std::nullopt);
    NativeBridge::SetInterstitialsWanted(false);
    NativeBridge::Install(nullptr);
    NativeBridge::SetReceiver("");
    UiWorld::TearDown();
    // The advert's labels opened fonts; the font cache does not close them at exit.
    ui::FontLibrary::CloseAll();
  }
  void LoadWithProbe() {
    Load(R"({"objects": [{"name": "Ads", "components": [{"type": "BridgeProbe"}]}]})");
  }
  // Returns null when the overlay object is missing, which is how the tests check that an advert
  // has gone or never opened.
  DesktopAdvert* Advert() {
    SceneObject* o = scene().FindPath("Desktop Advert");
    return o ? o->GetComponent<DesktopAdvert>() : nullptr;
  }
  size_t TraceCount(std::string_view fragment) {
    size_t n = 0;
    // The bool from the comparison adds 0 or 1, so this counts lines containing the fragment, not
    // occurrences within a line.
    for (const std::string& line : Trace::Captured()) n += line.find(fragment) != std::string::npos;
    return n;
  }
};

TEST_F(BridgeTest, ReportsReachTheReceiverOfTheCurrentSceneOrAreDroppedWithALogLine) {
  LogCapture log;
  // No scene yet.
  EXPECT_FALSE(NativeBridge::Report(NativeBridge::kFinished));

  LoadWithProbe();
  EXPECT_TRUE(NativeBridge::Report(NativeBridge::kSkipped));
  EXPECT_EQ(BridgeProbe::heard, (Heard{"HandleRewardedCallbackSkipped"}));
  EXPECT_EQ(
      TraceCount(
          R"("kind":"bridge","report":"HandleRewardedCallbackSkipped","receiver":"BridgeProbe","delivered":true)"),
      1u);

  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string_view operation;
    const char* log;
  } cases[] = {
      {"an operation the receiver lacks", [] {}, "HandleSomethingElse", "has no such operation"},
      {"no receiver set", [] { NativeBridge::SetReceiver(""); }, NativeBridge::kFinished,
       "no receiver is set"},
      {"an unknown receiver type", [] { NativeBridge::SetReceiver("NoSuchType"); },
       NativeBridge::kFinished, "no component type"},
      {"the receiver's object inactive", [this] { Obj("Ads").SetActive(false); },
       NativeBridge::kFinished, "has no active BridgeProbe"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh scene and the proper receiver, since the one before may have
    // cleared the receiver or switched its object off.
    LoadWithProbe();
    NativeBridge::SetReceiver("BridgeProbe");
    BridgeProbe::heard.clear();
    // Without this, a message logged by an earlier case could satisfy the check below.
    log.Clear();
    c.arrange();
    EXPECT_FALSE(NativeBridge::Report(c.operation)) << c.name;
    EXPECT_TRUE(BridgeProbe::heard.empty()) << c.name;
    EXPECT_TRUE(log.Contains(c.log)) << c.name;
  }
  // Four cases plus the report made before a scene was loaded make 5. The capture has run since
  // SetUp, and the delivered report is traced with true, so it is not counted.
  EXPECT_EQ(TraceCount(R"("delivered":false)"), 5u);
}

TEST_F(BridgeTest, CallsGoToTheInstalledBridgeAndAreTraced) {
  std::vector<std::string> calls;
  auto bridge = std::make_unique<RecordingBridge>(&calls);
  // Taken before the move so the test can still change the answer afterwards. It stays valid only
  // while this bridge is installed.
  RecordingBridge& b = *bridge;
  NativeBridge::Install(std::move(bridge));
  EXPECT_TRUE(NativeBridge::Current().Call("showadmob"));
  b.answer = false;
  // The bridge's refusal comes back to the caller, yet the call is still recorded and traced like
  // a successful one.
  EXPECT_FALSE(NativeBridge::Current().CallArg("share", "hello"));
  EXPECT_EQ(calls, (Heard{"showadmob", "share(hello)"}));
  EXPECT_EQ(TraceCount(R"("kind":"bridge","method":"showadmob")"), 1u);
  EXPECT_EQ(TraceCount(R"("kind":"bridge","method":"share","arg":"hello")"), 1u);
}

TEST_F(BridgeTest, TheDesktopAdvertEndsInOneReportAsFixed) {
  struct Case {
    const char* name;
    std::optional<AdOutcome> fixed;
    Heard heard;
    int reportFrame;  // frames after the call
  } cases[] = {
      // The rewarded video's card runs 2 s and can be skipped at once.
      {"nothing fixed, nobody presses skip", std::nullopt, {"HandleRewardedCallbackFinished"}, 120},
      {"finish", AdOutcome::Finish, {"HandleRewardedCallbackFinished"}, 120},
      {"skip", AdOutcome::Skip, {"HandleRewardedCallbackSkipped"}, 1},
      {"fail", AdOutcome::Fail, {"HandleRewardedCallbackFailed"}, 1},
      {"never", AdOutcome::Never, {}, -1},
  };
  for (const Case& c : cases) {
    DesktopBridge::SetFixedOutcome(c.fixed);
    LoadWithProbe();
    BridgeProbe::heard.clear();
    BridgeProbe::frames.clear();
    // Read before the call, so the expected numbers count frames from the request: a 2 s card at
    // 60 frames a second reports at 120.
    const int64_t start = Time::frameCount();
    ASSERT_TRUE(NativeBridge::Current().Call("showrewardedvideo")) << c.name;
    ASSERT_TRUE(Advert()) << c.name;
    // Only a shown advert has anything on screen.
    EXPECT_EQ(Obj("Desktop Advert").FindChild("Countdown") != nullptr, c.fixed != AdOutcome::Fail)
        << c.name;
    // Runs far beyond the 120 frames the card lasts, so a late second report would show up in the
    // comparison of the whole list. It also lets the "never" advert run out and close.
    Step(400);
    EXPECT_EQ(BridgeProbe::heard, c.heard) << c.name;
    if (!c.heard.empty()) {
      EXPECT_EQ(BridgeProbe::frames[0] - start, c.reportFrame) << c.name;
    }
    EXPECT_FALSE(Advert()) << c.name << ": the overlay is gone";
  }
}

TEST_F(BridgeTest, TheDesktopAdvertCountsDownAndOffersSkipAfterAMoment) {
  // The Pause button's onClick calls the CallLog on the same object, so each press that reaches it
  // leaves the entry "pause".
  LoadObjects(Json::array(
      {{{"name", "Ads"}, {"components", Json::array({{{"type", "BridgeProbe"}}})}},
       test::CanvasObject("Game UI",
                          Json::array({test::Box(
                              "Pause", 1000, 20, 260, 120,
                              Json::array({{{"type", "Image"}},
                                           {{"type", "Button"},
                                            {"onClick", Json::array({{{"target", "Game UI/Pause"},
                                                                      {"component", "CallLog"},
                                                                      {"method", "Hit"}}})}},
                                           {{"type", "CallLog"}, {"label", "pause"}}}))}))}));
  NativeBridge::SetInterstitialsWanted(true);  // the remote settings asked for them
  ASSERT_TRUE(NativeBridge::Current().Call("showadmob"));
  Step();
  auto& countdown = *Obj("Desktop Advert/Countdown").GetComponent<ui::Text>();
  // Seconds are shown rounded up: one frame in, about 4.98 s remain and the label still says 5.
  EXPECT_EQ(countdown.text, "The advert ends in 5 s");
  EXPECT_FALSE(Obj("Desktop Advert/Skip").activeSelf());

  // The advert is modal: the game's button underneath takes no touch.
  Click("Game UI/Pause");
  EXPECT_TRUE(test::CallLog::heard.empty());

  // With the earlier step, at least 121 frames have passed. Just under 3 s remain, which rounds up
  // to 3, and skip is now on offer.
  Step(120);
  EXPECT_EQ(countdown.text, "The advert ends in 3 s");
  ASSERT_TRUE(Obj("Desktop Advert/Skip").activeSelf());
  // Another request while it is on screen joins it: still one advert, one report.
  EXPECT_TRUE(NativeBridge::Current().Call("showunityadsvideo"));
  std::vector<DesktopAdvert*> adverts;
  scene().FindObjectsOfType(adverts);
  EXPECT_EQ(adverts.size(), 1u);

  Click("Desktop Advert/Skip");
  // Outlasts the full 300 frames of the 5 s advert, so neither the old countdown nor the request
  // that joined it can add a second report unnoticed.
  Step(400);
  EXPECT_EQ(BridgeProbe::heard, (Heard{"HandleRewardedCallbackSkipped"}));
  EXPECT_FALSE(Advert());
  // With the advert gone the game's button works again.
  Click("Game UI/Pause");
  EXPECT_EQ(test::CallLog::heard, (Heard{"pause"}));
}

TEST_F(BridgeTest, UnknownMethodsFailAndAnAdvertDiesWithItsScene) {
  NativeBridge::SetInterstitialsWanted(true);
  LoadWithProbe();
  EXPECT_FALSE(NativeBridge::Current().Call("showbanner"));
  // A known method name is not enough: showadmob given an argument is refused, and no advert
  // opens.
  EXPECT_FALSE(NativeBridge::Current().CallArg("showadmob", "x"));
  EXPECT_FALSE(Advert());

  EXPECT_TRUE(NativeBridge::Current().Call("showadmob"));
  Step(10);
  // Replaces the scene ten frames into the advert. The new scene has a probe ready to listen, so
  // the empty list after 400 frames shows that the advert ended without reporting, not that nobody
  // was there to hear it.
  LoadWithProbe();
  Step(400);
  EXPECT_TRUE(BridgeProbe::heard.empty());
  EXPECT_FALSE(Advert());
  // The next request opens a fresh advert in the new scene.
  EXPECT_TRUE(NativeBridge::Current().Call("showadmob"));
  EXPECT_TRUE(Advert());
}

// Unless the remote settings asked for interstitials, a desktop player sees none: the
// interstitial is answered as finished on the next frame with nothing drawn.
TEST_F(BridgeTest, AnUnwantedInterstitialIsAnsweredAtOnceWithNothingShown) {
  LoadWithProbe();
  const int64_t start = Time::frameCount();
  for (const char* method : {"showadmob", "showunityadsvideo"}) {
    SCOPED_TRACE(method);
    BridgeProbe::heard.clear();
    BridgeProbe::frames.clear();
    ASSERT_TRUE(NativeBridge::Current().Call(method));
    // The component exists even though nothing is drawn, because it still has to deliver the
    // answer on the next frame.
    ASSERT_TRUE(Advert());
    EXPECT_EQ(Obj("Desktop Advert").FindChild("Countdown"), nullptr);
    Step();
    EXPECT_EQ(BridgeProbe::heard, (Heard{"HandleRewardedCallbackFinished"}));
    EXPECT_FALSE(Advert());
  }
  // Two requests, each answered within a single step, take at most 2 frames together.
  EXPECT_LE(Time::frameCount() - start, 2);
}

// Names must match exactly, including case. Anything else, the empty string included, gives
// nullopt, the same value that leaves the outcome unfixed.
TEST(DesktopBridgeOptions, OutcomesByName) {
  EXPECT_EQ(DesktopBridge::ParseOutcome("finish"), AdOutcome::Finish);
  EXPECT_EQ(DesktopBridge::ParseOutcome("skip"), AdOutcome::Skip);
  EXPECT_EQ(DesktopBridge::ParseOutcome("fail"), AdOutcome::Fail);
  EXPECT_EQ(DesktopBridge::ParseOutcome("never"), AdOutcome::Never);
  EXPECT_EQ(DesktopBridge::ParseOutcome("Finish"), std::nullopt);
  EXPECT_EQ(DesktopBridge::ParseOutcome(""), std::nullopt);
}

}  // namespace
}  // namespace pl
