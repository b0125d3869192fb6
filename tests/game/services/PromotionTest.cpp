// House advert, house icons, more games and social buttons against the promotion server.
#include <gtest/gtest.h>

#include <string>

#include "PromoServerWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"
#include "game/services/MoreGames.h"
#include "game/services/SocialButton.h"
#include "game/ui/Dialogs.h"

namespace pl {
namespace {

// A dialog table with the advert as dialog 6, one house advert, and house icons with the
// given index numbers ("" for none).
std::string PromoScene(bool showAd, bool exitAd, std::vector<int> icons = {}) {
  std::string iconObjects;
  for (size_t i = 0; i < icons.size(); ++i) {
    iconObjects += R"(, {"name": "Icon )" + std::to_string(i + 1) +
                   R"(", "components": [{"type": "RectTransform"}, {"type": "Image"},
                     {"type": "Button"}, {"type": "HouseIcon", "indexNumber": )" +
                   std::to_string(icons[i]) + R"(}],
                   "children": [{"name": "Picture", "components": [{"type": "Image"}]}]})";
  }
  return R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "Dialogs", "dialogsHolder": "Canvas/Holder",
       "dialogs": ["Canvas/Holder/Other", null, null, null, null, null, "Canvas/Holder/Advert"]}],
     "children": [
       {"name": "Holder", "components": [{"type": "Image"}], "children": [
         {"name": "Other"},
         {"name": "Advert", "children": [
           {"name": "Picture", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                              {"type": "Button"}]}]}]},
       {"name": "More Games", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                             {"type": "Button"}, {"type": "MoreGames"}]})" +
         iconObjects + R"(]},
    {"name": "House Advert", "components": [{"type": "HouseAd", "Dialogs": "Canvas",
      "image": "Canvas/Holder/Advert/Picture", "showAd": )" +
         (showAd ? "true" : "false") + R"(, "isExitAd": )" + (exitAd ? "true" : "false") +
         R"(}]}]})";
}

class PromotionTest : public test::PromoServerWorld {
 protected:
  Dialogs& Stack() { return *Obj("Canvas").GetComponent<Dialogs>(); }
  HouseAd& Advert() { return *Obj("House Advert").GetComponent<HouseAd>(); }
  SceneObject& Picture() { return Obj("Canvas/Holder/Advert/Picture"); }
  const ::pl::Image* Shown(const std::string& path) {
    return Obj(path).GetComponent<ui::Image>()->picture();
  }
  std::string Link(const std::string& pathAndQuery) { return http.base() + pathAndQuery; }
};

// The addresses for com.company.sample, fetched from and opened on the promotion server; the
// pictures cover their whole texture with the pivot at the middle of the bottom edge.
TEST_F(PromotionTest, AddressesPicturesAndClicksForComCompanySample) {
  Load(PromoScene(true, false, {2}));
  ASSERT_TRUE(StepUntilQuiet());
  Step();
  EXPECT_EQ(Advert().gameName, "sample");
  EXPECT_EQ(RequestsFor("/ios/images/sample_landscape-android.jpg"), 1u);
  EXPECT_EQ(RequestsFor("/ios/house_icon/sample_2-android.png"), 1u);

  for (const DownloadedSprite* s : {&RemoteSettings::houseAd, &HouseIcon::sprite}) {
    ASSERT_TRUE(*s);
    EXPECT_EQ(s->rect, Vec4(0, 0, s->texture->width, s->texture->height));
    EXPECT_EQ(s->pivot, Vec2(0.5f, 0));
    EXPECT_EQ(s->pixelsPerUnit, 1);
  }
  EXPECT_EQ(RemoteSettings::houseAd.texture->width, 64);
  EXPECT_EQ(HouseIcon::sprite.texture->width, 6);
  EXPECT_EQ(Shown("Canvas/Icon 1/Picture"), HouseIcon::sprite.texture.get());
  EXPECT_TRUE(Obj("Canvas/Icon 1/Picture").activeSelf());

  // The advert opened as dialog 6; a click on its picture opens the link and closes it.
  ASSERT_TRUE(Stack().IsDialogShowing(HouseAd::kDialogNumber));
  EXPECT_EQ(Shown("Canvas/Holder/Advert/Picture"), RemoteSettings::houseAd.texture.get());
  Picture().GetComponent<ui::Button>()->Click();
  EXPECT_FALSE(Stack().IsShowing());
  Obj("Canvas/Icon 1").GetComponent<ui::Button>()->Click();
  Obj("Canvas/More Games").GetComponent<ui::Button>()->Click();
  const std::vector<std::string> expected = {
      Link("/ios/click.php?id=com.company.sample&action=housead-android"),
      Link("/ios/click.php?id=com.company.sample&action=houseicon-android&index=2"),
      Link("/ios/click.php?id=com.company.sample&action=moregames-android")};
  EXPECT_EQ(browser.opened, expected);
  EXPECT_EQ(TraceCount(R"("kind":"url")"), 3u);

  // The server's click page answers each and logs it with its query.
  for (const std::string& url : browser.opened) {
    auto page = WebRequest::Get(url);
    ASSERT_TRUE(StepUntil([&] { return page->done(); }));
    EXPECT_TRUE(page->succeeded()) << page->error();
  }
  EXPECT_EQ(clicks(), (std::vector<std::string>{
                          "click id=com.company.sample&action=housead-android",
                          "click id=com.company.sample&action=houseicon-android&index=2",
                          "click id=com.company.sample&action=moregames-android"}));
}

// With the defaults the advert shows once per app run, in the scene whose advert downloaded it;
// a later scene with showAd shows nothing and fetches nothing. With showHouseAd 0 it never
// shows, though it is downloaded.
TEST_F(PromotionTest, TheAdvertShowsOncePerRunAndNeverWhenSwitchedOff) {
  Load(PromoScene(true, false));
  EXPECT_FALSE(Picture().activeSelf()) << "hidden until the picture is here";
  ASSERT_TRUE(StepUntil([&] { return Stack().IsShowing(); }));
  EXPECT_TRUE(Picture().activeSelf());
  EXPECT_EQ(RemoteSettings::houseAdShowTimesCounter, 1);
  Advert().CloseAd();
  EXPECT_FALSE(Stack().IsShowing());
  EXPECT_FALSE(Application::QuitRequested());

  Load(PromoScene(true, false));
  Step(3);
  EXPECT_FALSE(Stack().IsShowing());
  Advert().ShowAd(true);  // forceShow changes nothing
  EXPECT_FALSE(Stack().IsShowing());
  EXPECT_EQ(RemoteSettings::houseAdShowTimesCounter, 1);
  EXPECT_EQ(RequestsFor("/ios/images/"), 1u);

  // A new app run with house adverts switched off.
  HouseAd::ResetForTests();
  RemoteSettings::ResetToDefaults();
  RemoteSettings::showHouseAd = 0;
  Load(PromoScene(true, false));
  ASSERT_TRUE(StepUntilQuiet());
  Step(3);
  EXPECT_TRUE(HouseAd::isReady);
  EXPECT_FALSE(Stack().IsShowing());
  EXPECT_EQ(RemoteSettings::houseAdShowTimesCounter, 0);
}

// An icon that starts after the first icon picture arrived shows that picture at once,
// whatever its index, without a download.
TEST_F(PromotionTest, ALaterIconReusesTheFirstPictureWithoutADownload) {
  Load(PromoScene(false, false, {1}));
  ASSERT_TRUE(StepUntil([] { return HouseIcon::isReady; }));
  const ::pl::Image* first = HouseIcon::sprite.texture.get();

  Load(PromoScene(false, false, {2}));
  Step();
  EXPECT_TRUE(Obj("Canvas/Icon 1/Picture").activeSelf());
  EXPECT_EQ(Shown("Canvas/Icon 1/Picture"), first);
  ASSERT_TRUE(StepUntilQuiet());
  EXPECT_EQ(RequestsFor("/ios/house_icon/"), 1u);
  Obj("Canvas/Icon 1").GetComponent<ui::Button>()->Click();
  EXPECT_EQ(browser.opened.back(),
            Link("/ios/click.php?id=com.company.sample&action=houseicon-android&index=2"));
}

// The exit advert: with no picture it quits at once; with the picture it shows as the prompt
// and its EXIT quits; once the show limit is reached (or house adverts are off) the exit button
// quits instead of doing nothing.
TEST_F(PromotionTest, TheExitAdvertAlwaysDoesSomething) {
  // No picture: the server has none for this name.
  UseIdentifier("missing");
  Load(PromoScene(false, true));
  ASSERT_TRUE(StepUntilQuiet());
  Advert().ClickExit();
  EXPECT_TRUE(Application::QuitRequested());
  EXPECT_FALSE(Stack().IsShowing());

  // A new run with the picture: the prompt shows; closing it from the non-exit side returns.
  Application::ClearQuit();
  HouseAd::ResetForTests();
  UseIdentifier("sample");
  Load(PromoScene(false, true));
  ASSERT_TRUE(StepUntilQuiet());
  ASSERT_TRUE(HouseAd::isReady);
  EXPECT_FALSE(Stack().IsShowing()) << "showAd is off: nothing shows on arrival";
  Advert().isExitAd = false;
  Advert().ClickExit();
  EXPECT_FALSE(Stack().IsShowing()) << "only an exit advert answers the exit button";
  Advert().isExitAd = true;
  Advert().ClickExit();
  ASSERT_TRUE(Stack().IsDialogShowing(HouseAd::kDialogNumber));
  EXPECT_FALSE(Application::QuitRequested());
  Advert().CloseAd();
  EXPECT_TRUE(Application::QuitRequested());

  // The limit is reached now: the exit button quits at once.
  Application::ClearQuit();
  Stack().CloseAllDialogs(true);
  Advert().ClickExit();
  EXPECT_TRUE(Application::QuitRequested());
  EXPECT_FALSE(Stack().IsShowing());
  EXPECT_EQ(RemoteSettings::houseAdShowTimesCounter, 1);

  // House adverts off: the same.
  Application::ClearQuit();
  RemoteSettings::houseAdShowTimesCounter = 0;
  RemoteSettings::showHouseAd = 0;
  Advert().ClickExit();
  EXPECT_TRUE(Application::QuitRequested());
}

// The first Instagram click opens the link, pays 100 once, hides the badge, centres the label
// and raises "RefreshCoins"; a second click only opens the link. A scene loaded afterwards
// shows the button already paid.
TEST_F(PromotionTest, TheFirstSocialClickPaysOnce) {
  Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Instagram", "components": [{"type": "RectTransform"}, {"type": "Image"},
       {"type": "Button"}, {"type": "SocialButton", "socialNetwork": "Instagram",
        "repositionItem": "Canvas/Instagram/Label", "hideItems": ["Canvas/Instagram/Badge"]}],
     "children": [
       {"name": "Label", "components": [{"type": "RectTransform", "anchoredPosition": [12, -11]},
                                        {"type": "Text", "text": "INSTAGRAM"}]},
       {"name": "Badge", "components": [{"type": "RectTransform"}]}]}]}]})");
  test::HeardEvents heard{"RefreshCoins"};
  Step();
  EXPECT_TRUE(heard.heard.empty()) << "nothing paid yet, nothing to refresh";
  auto& button = *Obj("Canvas/Instagram").GetComponent<ui::Button>();
  auto& label = *Obj("Canvas/Instagram/Label").GetComponent<ui::RectTransform>();

  button.Click();
  EXPECT_EQ(browser.opened,
            (std::vector<std::string>{Link(
                "/ios/click.php?id=com.company.sample&action=social-android&network=Instagram")}));
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 100);
  EXPECT_TRUE(SaveSystem::IsRewarded("Instagram"));
  EXPECT_FALSE(SaveSystem::IsRewarded("Facebook"));
  EXPECT_FALSE(Obj("Canvas/Instagram/Badge").activeSelf());
  EXPECT_EQ(label.anchoredPosition, Vec2(12, 0));
  EXPECT_EQ(heard.heard, (test::Heard{"RefreshCoins"}));

  button.Click();
  EXPECT_EQ(browser.opened.size(), 2u);
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 100);
}

// The fault table: whatever goes wrong with a picture, nothing crashes, nothing shows, the
// advert picture and the icon buttons hide, and frames keep coming while the server is slow.
struct Fault {
  const char* name;   // picture name (com.company.NAME), or "refused" for a closed port
  const char* files;  // what the folder holds for it
  const char* why;    // in the logged reason, for the advert and each icon
};
constexpr Fault kFaults[] = {
    {"err500", "nothing: the server answers 500", "HTTP status 500"},
    {"refused", "nothing: no server listens", "connect"},
    {"notpic", "an HTML page under the picture names", "not a PNG or JPEG"},
    {"toobig", "pictures larger than the 8 MiB body cap", "larger than 8388608 bytes"},
    {"huge", "a 4097 x 2 picture, beyond the 4096 pixel cap", "4097x2 pixels"},
    {"tofile", "nothing: the server redirects to file://", "rotocol"},
    {"silent", "nothing: the server never answers", "imeout"},
};

TEST_F(PromotionTest, FaultTable) {
  const std::string html = "<html><body>not a picture</body></html>";
  Write("images/notpic_landscape-android.jpg", html);
  Write("house_icon/notpic_1-android.png", html);
  std::string big = MakePicture(4, 4, test::PictureFile::Png);
  big.resize((8u << 20) + 1, '\0');
  Write("images/toobig_landscape-android.jpg", big);
  Write("house_icon/toobig_1-android.png", big);
  const std::string wide = MakePicture(4097, 2, test::PictureFile::Png);
  Write("images/huge_landscape-android.jpg", MakePicture(4097, 2, test::PictureFile::Jpeg));
  Write("house_icon/huge_1-android.png", wide);
  PromoLinks::pictureTimeoutSeconds = 1;

  for (const Fault& f : kFaults) {
    SCOPED_TRACE(std::string(f.name) + ": " + f.files);
    HouseAd::ResetForTests();
    HouseIcon::ResetForTests();
    RemoteSettings::ResetToDefaults();
    const bool refused = std::string(f.name) == "refused";
    UseIdentifier(refused ? "sample" : f.name);
    WebRequest::SetBaseUrl(refused ? "http://127.0.0.1:" +
                                         std::to_string(test::LocalHttpServer::RefusedPort())
                                   : http.base());

    Trace::StartCapture();
    Load(PromoScene(true, false, {1, 1}));
    const int64_t firstFrame = Time::frameCount();
    ASSERT_TRUE(StepUntilQuiet(15));
    Step();
    EXPECT_FALSE(HouseAd::isReady);
    EXPECT_FALSE(HouseIcon::isReady);
    EXPECT_FALSE(Stack().IsShowing());
    EXPECT_FALSE(Picture().activeSelf());
    EXPECT_FALSE(Obj("Canvas/Icon 1").activeSelf());
    EXPECT_FALSE(Obj("Canvas/Icon 2").activeSelf());
    EXPECT_TRUE(Obj("Canvas/More Games").activeSelf());
    EXPECT_EQ(TraceCount("not loaded: "), 3u);
    for (const std::string& line : Trace::Captured()) {
      if (line.find("not loaded: ") != std::string::npos) {
        EXPECT_NE(line.find(f.why), std::string::npos) << line;
      }
    }
    if (std::string(f.name) == "silent") {
      // A second of time-out: had a frame waited for the server, only a handful would have run.
      EXPECT_GT(Time::frameCount() - firstFrame, 60);
    }
    EXPECT_FALSE(Application::QuitRequested());
  }
}

}  // namespace
}  // namespace pl
