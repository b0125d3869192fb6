// The garage's promotion pieces as the player meets them, against the promotion server: the
// house advert on arrival (dialog 6), the house icons and the more-games button, the back key
// as the exit button, and the social buttons in the settings panel.
#include <gtest/gtest.h>

#include <string>

#include "../game/services/PromoServerWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/SaveSystem.h"
#include "game/ui/Dialogs.h"

namespace pl {
namespace {

class GaragePromotion : public test::PromoServerWorld {
 protected:
  void SetUp() override {
    PromoServerWorld::SetUp();
    SceneManager::SetContentRoots({std::string(PARKLINE_SOURCE_DIR) + "/content"});
  }
  Dialogs& Stack() { return *Obj("Dialogs Canvas").GetComponent<Dialogs>(); }
  SceneObject& AdDialog() { return Obj("Dialogs Canvas/Holder/House Ad Dialog"); }
  void Click(const std::string& path) { Obj(path).GetComponent<ui::Button>()->Click(); }
  void ArriveAndCloseTheAdvert() {
    SceneManager::LoadSceneNow("Garage");
    ASSERT_TRUE(StepUntil([&] { return Stack().IsDialogShowing(HouseAd::kDialogNumber); }));
    EXPECT_FALSE(Obj("Dialogs Canvas/Holder/House Ad Dialog/Exit").activeSelf())
        << "the advert on arrival is no exit prompt";
    PressBack();
    EXPECT_FALSE(Stack().IsShowing());
    EXPECT_FALSE(Application::QuitRequested()) << "the back key that closed the advert";
    Step(40);  // the backdrop fades out
  }
};

TEST_F(GaragePromotion, TheAdvertIconsAndMoreGamesOnArrival) {
  SceneManager::LoadSceneNow("Garage");
  ASSERT_TRUE(StepUntil([&] { return Stack().IsDialogShowing(HouseAd::kDialogNumber); }));
  EXPECT_EQ(
      Obj("Dialogs Canvas/Holder/House Ad Dialog/Picture").GetComponent<ui::Image>()->picture(),
      RemoteSettings::houseAd.texture.get());
  ASSERT_TRUE(StepUntilQuiet());
  for (const char* icon :
       {"Canvas/Promo Buttons/House Icon 1", "Canvas/Promo Buttons/House Icon 2"}) {
    SCOPED_TRACE(icon);
    EXPECT_TRUE(Obj(icon).activeSelf());
    EXPECT_TRUE(Obj(std::string(icon) + "/Picture").activeSelf());
    EXPECT_NE(Obj(std::string(icon) + "/Picture").GetComponent<ui::Image>()->picture(), nullptr);
  }
  Click("Dialogs Canvas/Holder/House Ad Dialog/Picture");
  EXPECT_FALSE(Stack().IsShowing());
  Click("Canvas/Promo Buttons/House Icon 2");
  Click("Canvas/Promo Buttons/More Games");
  EXPECT_EQ(
      browser.opened,
      (std::vector<std::string>{
          http.base() + "/ios/click.php?id=com.company.sample&action=housead-android",
          http.base() + "/ios/click.php?id=com.company.sample&action=houseicon-android&index=2",
          http.base() + "/ios/click.php?id=com.company.sample&action=moregames-android"}));
}

// With the default show limit of one the advert has been shown on arrival, so the back key
// quits at once. With room for more shows it opens the exit prompt: the close button returns
// to the garage, EXIT quits.
TEST_F(GaragePromotion, TheBackKeyIsTheExitButton) {
  ArriveAndCloseTheAdvert();
  PressBack();
  EXPECT_TRUE(Application::QuitRequested());
  EXPECT_FALSE(Stack().IsShowing());

  Application::ClearQuit();
  HouseAd::ResetForTests();
  RemoteSettings::ResetToDefaults();
  RemoteSettings::houseAdShowTimesMax = 3;
  ArriveAndCloseTheAdvert();
  PressBack();
  ASSERT_TRUE(Stack().IsDialogShowing(HouseAd::kDialogNumber));
  EXPECT_TRUE(Obj("Dialogs Canvas/Holder/House Ad Dialog/Exit").activeSelf());
  Click("Dialogs Canvas/Holder/House Ad Dialog/Close");
  EXPECT_FALSE(Stack().IsShowing());
  EXPECT_FALSE(Application::QuitRequested());
  Step(40);
  PressBack();
  ASSERT_TRUE(Stack().IsDialogShowing(HouseAd::kDialogNumber));
  Click("Dialogs Canvas/Holder/House Ad Dialog/Exit");
  EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(GaragePromotion, TheSocialButtonsInTheSettingsPanel) {
  ArriveAndCloseTheAdvert();
  Click("Canvas/Settings Button");
  Step();  // the panel's buttons start on the frame after it opens
  const std::string social = "Dialogs Canvas/Holder/Settings/Social Buttons/";
  ASSERT_TRUE(Obj(social + "YouTube").activeInHierarchy());
  EXPECT_TRUE(Obj(social + "YouTube/Badge").activeSelf());
  Click(social + "YouTube");
  EXPECT_EQ(
      browser.opened.back(),
      http.base() + "/ios/click.php?id=com.company.sample&action=social-android&network=YouTube");
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 100);
  EXPECT_FALSE(Obj(social + "YouTube/Badge").activeSelf());
  EXPECT_TRUE(Obj(social + "Facebook/Badge").activeSelf());
  Step();
  EXPECT_EQ(Obj("Canvas/Coins/Value").GetComponent<ui::Text>()->text, "100");
}

}  // namespace
}  // namespace pl
