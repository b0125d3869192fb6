/*
 * Checks how a text of fields separated by <-> becomes the static remote settings, and how a
 * scene's component fetches that text. The parse test calls ParseData directly; the fetch tests
 * queue answers on a local HTTP server, load a scene with the component, step frames until the
 * fetch ends and compare Current() with the expected values. The settings and firstRun are static
 * and outlive scenes, so they are reset between cases. A parsed text turns firstRun false, and
 * later scenes then do not fetch.
 */
#include "game/services/RemoteSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <mutex>

#include "ServicesWorld.h"
#include "engine/net/LocalHttpServer.h"

namespace pl {
namespace {

// Members stand in the order of the text's fields; Current() and the braced expected values fill
// them by position, so all must change together.
struct Settings {
  int missions, crash, rewarded;
  std::string network;
  int houseAd;
  std::string interstitial;
  bool operator==(const Settings&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Settings& s) {
  return o << s.missions << ", " << s.crash << ", " << s.rewarded << ", \"" << s.network << "\", "
           << s.houseAd << ", \"" << s.interstitial << "\"";
}

Settings Current() {
  return {RemoteSettings::showAdAfterMissions,  RemoteSettings::showAdAfterCrash,
          RemoteSettings::showRewardedVideoAds, RemoteSettings::rewardedVideoNetwork,
          RemoteSettings::showHouseAd,          RemoteSettings::firstInterstitial};
}

const Settings kDefaults{1, 1, 1, "unity", 1, "admob"};

TEST(RemoteSettingsParse, FieldsPresentApplyAndMissingOnesKeepTheirValues) {
  // Every case starts from values no text would give, so "unchanged" is visible.
  const Settings before{7, 7, 7, "earlier", 7, "earlier"};
  // Numbers may have white space around them and one sign, so \t7\r\n gives 7. Anything else in
  // the field, as in "1 2" or "--3", gives 0, and so does a value outside int: 2147483648 is one
  // above INT_MAX. Strings keep their spaces and line breaks. An empty text is still one empty
  // field, so it sets the first number to 0 and leaves the rest. Fields after the sixth are
  // ignored.
  struct Case {
    const char* text;
    Settings after;
  } cases[] = {
      {"1<->1<->1<->unity<->1<->admob", kDefaults},
      {"0<->0<->0<->none<->0<->none", {0, 0, 0, "none", 0, "none"}},
      {"2<->3<->1<->unity<->1<->unityads", {2, 3, 1, "unity", 1, "unityads"}},
      {"1<->1<->abc<->unity<->1<->admob", {1, 1, 0, "unity", 1, "admob"}},
      {"1<->1<->0", {1, 1, 0, "earlier", 7, "earlier"}},
      {"1<->1<->1<->unity<->1<->admob\n", {1, 1, 1, "unity", 1, "admob\n"}},
      {"5<->6<->7<->net<->8<->inter<->9<->more", {5, 6, 7, "net", 8, "inter"}},
      {" +4 <->-2<->\t7\r\n<-> Unity <->x<->", {4, -2, 7, " Unity ", 0, ""}},
      {"2147483647<->-2147483648<->2147483648<->a<->99999999999<->b",
       {INT_MAX, INT_MIN, 0, "a", 0, "b"}},
      {"<-><-><-><-><->", {0, 0, 0, "", 0, ""}},
      {"3<->4", {3, 4, 7, "earlier", 7, "earlier"}},
      {"", {0, 7, 7, "earlier", 7, "earlier"}},
      {"1 2<->+<->--3<->x", {0, 0, 0, "x", 7, "earlier"}},
  };
  for (const Case& c : cases) {
    RemoteSettings::ResetToDefaults();
    // The reset comes first to put firstRun back to true; the 7s then replace the defaults it
    // restored.
    RemoteSettings::showAdAfterMissions = RemoteSettings::showAdAfterCrash =
        RemoteSettings::showRewardedVideoAds = RemoteSettings::showHouseAd = 7;
    RemoteSettings::rewardedVideoNetwork = RemoteSettings::firstInterstitial = "earlier";
    ASSERT_EQ(Current(), before);
    RemoteSettings::ParseData(c.text);
    EXPECT_EQ(Current(), c.after) << '"' << c.text << '"';
    EXPECT_FALSE(RemoteSettings::firstRun) << c.text;
  }
  // No fixture cleans up after this test, so it must clear the static values itself.
  RemoteSettings::ResetToDefaults();
}

class RemoteSettingsFetch : public test::ServicesWorld {
 protected:
  void SetUp() override {
    ServicesWorld::SetUp();
    // Runs on the server's thread, hence the lock around answers and askedFor. An answer is
    // dropped after use unless it is the last: with a 500 and a 200 queued, the first request gets
    // 500 and later ones 200.
    http.server().Get("/ios/app.php", [this](const httplib::Request& req, httplib::Response& r) {
      std::lock_guard lock(mutex);
      hits++;
      askedFor = req.get_param_value("id");
      r.status = answers.empty() ? 404 : answers.front().first;
      r.set_content(answers.empty() ? "" : answers.front().second, "text/plain");
      if (answers.size() > 1) answers.erase(answers.begin());
    });
    http.Start();
  }
  void TearDown() override {
    http.Stop();
    ServicesWorld::TearDown();
  }
  void Answer(std::vector<std::pair<int, std::string>> a) {
    std::lock_guard lock(mutex);
    answers = std::move(a);
  }
  void LoadWithSettings() {
    Load(R"({"objects": [{"name": "Settings", "components": [{"type": "RemoteSettings"}]}]})");
  }
  // Steps until the fetch has ended one way or the other.
  void AwaitFetch(LogCapture& log) {
    // A failed fetch leaves firstRun true, so the log line is the only sign that it has ended.
    ASSERT_TRUE(
        StepUntil([&] { return !RemoteSettings::firstRun || log.Contains("WWW ERROR: "); }));
    Step(5);
  }

  test::LocalHttpServer http;
  std::mutex mutex;
  std::vector<std::pair<int, std::string>> answers;  // status and body, the last one repeats
  std::atomic<int> hits = 0;
  std::string askedFor;
};

TEST_F(RemoteSettingsFetch, AGoodTextIsAppliedOnce) {
  WebRequest::SetBaseUrl(http.base());
  Answer({{200, "0<->0<->0<->none<->0<->none"}});
  LogCapture log;
  LoadWithSettings();
  EXPECT_EQ(Current(), kDefaults) << "the defaults hold until the text arrives";
  AwaitFetch(log);
  EXPECT_EQ(Current(), (Settings{0, 0, 0, "none", 0, "none"}));
  EXPECT_FALSE(log.Contains("WWW ERROR"));
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(askedFor, "org.parkline.drivingschool-android");
  }
  EXPECT_EQ(RemoteSettings::RequestPath(), "/ios/app.php?id=org.parkline.drivingschool-android");
  // Later scenes do not fetch again in this app run.
  LoadWithSettings();
  Step(30);
  EXPECT_EQ(hits, 1);
}

TEST_F(RemoteSettingsFetch, FailuresAreLoggedAndKeepTheDefaults) {
  // Each body here would change the settings if it were parsed, so finding the defaults afterwards
  // shows that it was not. The oversize one carries 2 << 20 bytes, 2 MiB, of padding.
  struct Case {
    const char* name;
    std::string base;
    std::pair<int, std::string> answer;
    const char* log;
  } cases[] = {
      {"a 500 answer", http.base(), {500, "1<->1<->0<->x<->0<->x"}, "WWW ERROR: HTTP status 500"},
      {"a refused connection",
       "http://127.0.0.1:" + std::to_string(test::LocalHttpServer::RefusedPort()),
       {200, "0<->0<->0<->x<->0<->x"},
       "WWW ERROR: Couldn't connect"},
      {"an oversize body",
       http.base(),
       {200, "0<->0<->0<->x<->0<->" + std::string(2 << 20, 'x')},
       "WWW ERROR: the response is larger than"},
      {"no promotion server",
       "",
       {200, "0<->0<->0<->x<->0<->x"},
       "WWW ERROR: no promotion server address is set"},
  };
  for (const Case& c : cases) {
    RemoteSettings::ResetToDefaults();
    WebRequest::SetBaseUrl(c.base);
    Answer({c.answer});
    // A new capture for each case: an error line left from the case before would end AwaitFetch at
    // once.
    LogCapture log;
    LoadWithSettings();
    AwaitFetch(log);
    EXPECT_TRUE(log.Contains(c.log)) << c.name;
    EXPECT_EQ(Current(), kDefaults) << c.name;
    EXPECT_TRUE(RemoteSettings::firstRun) << c.name;
  }
}

TEST_F(RemoteSettingsFetch, TheNextScenesComponentTriesAgainAfterAnError) {
  WebRequest::SetBaseUrl(http.base());
  Answer({{500, ""}, {200, "1<->1<->0<->unity<->1<->unityads"}});
  LogCapture log;
  LoadWithSettings();
  AwaitFetch(log);
  EXPECT_TRUE(RemoteSettings::firstRun);
  EXPECT_EQ(Current(), kDefaults);

  // The first scene's error line would otherwise satisfy AwaitFetch before the second fetch has
  // ended.
  log.Clear();
  LoadWithSettings();  // the next scene
  AwaitFetch(log);
  EXPECT_FALSE(log.Contains("WWW ERROR"));
  EXPECT_EQ(Current(), (Settings{1, 1, 0, "unity", 1, "unityads"}));
  EXPECT_EQ(hits, 2);
}

TEST_F(RemoteSettingsFetch, AFetchEndsWithItsScene) {
  // A text that arrives after its scene is gone is not applied: the request went with it.
  WebRequest::SetBaseUrl(http.base());
  Answer({{200, "0<->0<->0<->none<->0<->none"}});
  LoadWithSettings();
  EXPECT_EQ(WebRequest::runningCount(), 1u);
  Load(R"({"objects": []})");
  EXPECT_EQ(WebRequest::runningCount(), 0u);
  // Gives an answer already on its way the frames in which it would have been polled and applied.
  Step(30);
  EXPECT_TRUE(RemoteSettings::firstRun);
  EXPECT_EQ(Current(), kDefaults);
}

}  // namespace
}  // namespace pl
