/*
 * Fetches the house advert picture and shows it in a dialog within the limits of the remote
 * settings. The first Start of the app run begins the download, which shows the advert itself on
 * success if showAd is set; later starts go straight to showing. The picture and the show counter
 * live in RemoteSettings, not in the component.
 */
#include "game/services/HouseAd.h"

#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/net/Application.h"
#include "engine/net/DownloadedSprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/StaticHelper.h"
#include "game/services/PromoLinks.h"
#include "game/services/RemoteSettings.h"
#include "game/ui/Dialogs.h"

namespace pl {

PL_COMPONENT(HouseAd)

void HouseAd::Describe(Fields<HouseAd>& f) {
  f.Field("Dialogs", &HouseAd::Dialogs);
  f.Field("image", &HouseAd::image);
  f.Field("showAd", &HouseAd::showAd);
  f.Field("isExitAd", &HouseAd::isExitAd);
  f.Method("ShowAd", &HouseAd::ShowAdBound);
  f.Method("Click", &HouseAd::Click);
  f.Method("ClickExit", &HouseAd::ClickExit);
  f.Method("CloseAd", &HouseAd::CloseAd);
}

void HouseAd::ResetForTests() {
  isReady = false;
  StaticHelper::firstRun = true;
}

Dialogs& HouseAd::Stack() const {
  ::pl::Dialogs* d = Dialogs.get();
  // Throws instead of returning null, so callers use the result unchecked.
  if (!d) throw std::runtime_error("HouseAd: field \"Dialogs\" names no Dialogs component");
  return *d;
}

void HouseAd::Start() {
  if (StaticHelper::firstRun) {
    // Cleared before the download begins, so another HouseAd starting meanwhile takes the branch
    // below, where TryShow refuses as long as isReady is false.
    StaticHelper::firstRun = false;
    StartDownload();
  } else if (showAd) {
    ShowAd(false);
  }
}

void HouseAd::StartDownload() {
  gameName = PromoLinks::PictureName();
  if (SceneObject* o = image.get()) o->SetActive(false);
  StartRoutine(Download());
}

Routine HouseAd::Download() {
  std::unique_ptr<WebRequest> request = PromoLinks::FetchPicture(PromoLinks::HouseAdPicturePath());
  co_await request->Wait();
  if (!request->succeeded()) {
    // Not retried in this app run; the player sees no advert and no message.
    Log::Info("House advert picture not loaded: {}", request->error());
    if (SceneObject* o = image.get()) o->SetActive(false);
    co_return;
  }
  isReady = true;
  RemoteSettings::houseAd = DownloadedSprite::FromTexture(request->picture());
  if (showAd) ShowAd(false);
}

bool HouseAd::TryShow() {
  // The counter is compared before it is raised: with a maximum of 3, counts 0, 1 and 2 pass and 3
  // is refused.
  if (RemoteSettings::showHouseAd != 1 ||
      RemoteSettings::houseAdShowTimesCounter >= RemoteSettings::houseAdShowTimesMax || !isReady)
    return false;
  ::pl::Dialogs& dialogs = Stack();
  // Raised only once Stack() has succeeded, so a missing dialog stack throws without using up a
  // showing.
  RemoteSettings::houseAdShowTimesCounter++;
  if (SceneObject* o = image.get()) {
    o->SetActive(true);
    if (auto* picture = o->GetComponent<ui::Image>())
      picture->SetPicture(RemoteSettings::houseAd.texture);
    if (auto* button = o->GetComponent<ui::Button>()) {
      // Each showing adds a listener; without this removal, a tap after the second showing would
      // run Click twice.
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener([this] { Click(); });
    }
  }
  dialogs.ShowDialogOnClear(kDialogNumber);
  return true;
}

void HouseAd::ShowAd(bool /*forceShow*/) {
  TryShow();
}

void HouseAd::Click() {
  PromoLinks::Open(PromoLinks::HouseAdClickPath());
  Stack().CloseAllDialogs(true);
}

void HouseAd::ClickExit() {
  if (!isExitAd) return;
  // When the advert is not ready or its limits refuse it, control falls through to CloseAd, which
  // quits because isExitAd is set.
  if (isReady && TryShow()) return;
  CloseAd();
}

void HouseAd::CloseAd() {
  if (isExitAd) {
    Log::Info("Leaving the game from the exit advert");
    Application::Quit();
    return;
  }
  Stack().CloseAllDialogs(true);
}

}  // namespace pl
