#include "game/services/FreeCoinsVideo.h"

#include "engine/ads/NativeBridge.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneSingleton.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"
#include "game/services/AdsSystemController.h"
#include "game/services/NativeCall.h"
#include "game/services/RemoteSettings.h"

namespace pl {

PL_COMPONENT(FreeCoinsVideo)

void FreeCoinsVideo::Awake() {
  // The advert plugin's reports are addressed to this component of the running scene.
  NativeBridge::SetReceiver("FreeCoinsVideo");
  ClaimSingleton(_instance, this);
}

void FreeCoinsVideo::ClickWatchVideo(int coins) {
  isRewardedClicked = true;
  isVehicleUnlock = false;
  freeCoinsPoints = coins;
  ShowRewardedVideo();
}

void FreeCoinsVideo::ClickWatchUnlockVehicleVideo() {
  isRewardedClicked = true;
  isVehicleUnlock = true;
  freeCoinsPoints = 0;
  ShowRewardedVideo();
}

void FreeCoinsVideo::ShowRewardedVideo() {
  const bool ours = RemoteSettings::rewardedVideoNetwork == "unity";
  if (ours && NativeCall::Call("showrewardedvideo")) return;
  if (ours) {
    Log::Info("The rewarded video could not be started");
  } else {
    Log::Info("No rewarded video on network \"{}\"", RemoteSettings::rewardedVideoNetwork);
  }
  HandleRewardedCallbackFailed();
}

void FreeCoinsVideo::ShowInterstitialVideo() {
  NativeCall::Call("showunityadsvideo");
}

void FreeCoinsVideo::AwardCoins() {
  SaveSystem::AddPoints(freeCoinsPoints, false);
  EventManager::Trigger(Events::RefreshCoins);
  EventManager::Trigger(Events::RefreshCoinsAwarded);
  freeCoinsPoints = 0;
}

void FreeCoinsVideo::EndInterstitial() {
  if (AdsSystemController* ads = AdsSystemController::instance()) ads->LoadSceneNow();
}

void FreeCoinsVideo::HandleRewardedCallbackFinished() {
  if (!isRewardedClicked) {
    EndInterstitial();
    return;
  }
  // The pending state is cleared before any listener runs, so a failing listener cannot leave
  // a video pending for the next report.
  const bool unlock = isVehicleUnlock;
  isRewardedClicked = false;
  isVehicleUnlock = false;
  if (unlock) {
    EventManager::Trigger(Events::UnlockVehicleVideo);
  } else if (freeCoinsPoints <= 0) {
    EventManager::Trigger(Events::Rewind);
  } else {
    AwardCoins();
  }
}

void FreeCoinsVideo::EndWithoutReward() {
  if (!isRewardedClicked) {
    EndInterstitial();
    return;
  }
  // Only the rewind video grants its reward whatever the outcome: a skipped coin, double-cash
  // or unlock video must not wind the car back under the result dialog.
  const bool rewindVideo = !isVehicleUnlock && freeCoinsPoints <= 0;
  isRewardedClicked = false;
  isVehicleUnlock = false;
  if (rewindVideo) EventManager::Trigger(Events::Rewind);
}

void FreeCoinsVideo::HandleRewardedCallbackSkipped() {
  EndWithoutReward();
}

void FreeCoinsVideo::HandleRewardedCallbackFailed() {
  EndWithoutReward();
}

}  // namespace pl
