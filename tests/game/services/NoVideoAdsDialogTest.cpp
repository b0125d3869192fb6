/*
 * Follows the "no video" notice from the coin button to the screen. WatchVideoClick finds no
 * FreeCoinsVideo in the scene and raises the NoVideoAdsDialog event; the notice component hears it
 * and opens its dialog through Dialogs.
 */
#include "game/services/NoVideoAdsDialog.h"

#include <gtest/gtest.h>

#include "ServicesWorld.h"
#include "game/services/WatchVideoClick.h"
#include "game/ui/Dialogs.h"

namespace pl {
namespace {

// noVideoAdsDialog is a zero-based index into the dialogs list: 0 is Pause, 1 is No Video.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"},
    {"type": "Dialogs", "dialogsHolder": "Canvas/Holder",
     "dialogs": ["Canvas/Holder/Pause", "Canvas/Holder/No Video"]}],
   "children": [{"name": "Holder", "components": [{"type": "Image"}],
                 "children": [{"name": "Pause"}, {"name": "No Video"}]}]},
  {"name": "Notice", "components": [{"type": "NoVideoAdsDialog", "Dialogs": "Canvas",
                                      "noVideoAdsDialog": 1}]},
  {"name": "Coin Button", "components": [{"type": "WatchVideoClick"}]}]})";

class NoVideoAdsDialogTest : public test::ServicesWorld {
 protected:
  Dialogs& Stack() { return *Obj("Canvas").GetComponent<Dialogs>(); }
};

TEST_F(NoVideoAdsDialogTest, TheEventOpensTheNoticeWhileEnabled) {
  Load(kScene);
  Step();
  ASSERT_FALSE(Stack().IsShowing());
  // The coin button of a scene without a FreeCoinsVideo has no video to offer.
  Obj("Coin Button").GetComponent<WatchVideoClick>()->ClickWatchVideo(300);
  EXPECT_TRUE(Stack().IsDialogShowing(1));
  EXPECT_FALSE(Stack().IsDialogShowing(0));
  EXPECT_EQ(Stack().dialogsShowing, 1);

  // Closes the notice first, so that the check after the next event shows whether that event
  // opened it.
  Stack().CloseAllDialogs(true);
  Obj("Notice").SetActive(false);
  EventManager::Trigger("NoVideoAdsDialog");
  EXPECT_FALSE(Stack().IsShowing()) << "a disabled notice hears nothing";
  // Reactivating the object must make it listen again, without a reload.
  Obj("Notice").SetActive(true);
  EventManager::Trigger("NoVideoAdsDialog");
  EXPECT_TRUE(Stack().IsDialogShowing(1));
}

}  // namespace
}  // namespace pl
