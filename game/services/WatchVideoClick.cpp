/*
 * Start sets the button's visibility from the remote settings, and a click goes to the shared
 * FreeCoinsVideo or raises the no-video event.
 */
#include "game/services/WatchVideoClick.h"

#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/services/FreeCoinsVideo.h"
#include "game/services/RemoteSettings.h"

namespace pl {

PL_COMPONENT(WatchVideoClick)

void WatchVideoClick::Start() {
  // Read once, so settings arriving later do not change this button.
  gameObject().SetActive(RemoteSettings::showRewardedVideoAds != 0);
}

void WatchVideoClick::ClickWatchVideo(int coinsToPay) {
  FreeCoinsVideo* video = FreeCoinsVideo::instance();
  if (video && video->IsVideoReady()) {
    video->ClickWatchVideo(coinsToPay);
  } else {
    EventManager::Trigger(Events::NoVideoAdsDialog);
  }
}

}  // namespace pl
