/*
 * Holds a scene change back while an interstitial runs. LoadScene notes the target and asks the
 * chosen network for an advert; LoadSceneNow makes the change, whether called directly, after an
 * advert's report or by the timed routine. The loadNewScene flag lets only the first of these
 * calls through.
 */
#include "game/services/AdsSystemController.h"

#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSingleton.h"
#include "game/services/FreeCoinsVideo.h"
#include "game/services/NativeCall.h"
#include "game/services/RemoteSettings.h"

namespace pl {

PL_COMPONENT(AdsSystemController)

void AdsSystemController::Awake() {
  ClaimSingleton(_instance, this);
}

AdsSystemController& AdsSystemController::Registered() {
  AdsSystemController* r = _instance.get();
  return r ? *r : *this;
}

void AdsSystemController::LoadScene(std::string_view sceneName, bool /*showAd*/) {
  loadNewScene = true;
  Registered().currentScene = std::string(sceneName);
  const std::string& network = RemoteSettings::firstInterstitial;
  if (network == "admob") {
    NativeCall::Call("showadmob");
  } else if (network == "unityads") {
    if (FreeCoinsVideo* video = FreeCoinsVideo::instance()) {
      video->ShowInterstitialVideo();
    } else {
      // Nothing was started, yet the timed wait below still begins, so the scene loads after 10 s.
      Log::Warning("No FreeCoinsVideo in scene \"{}\" to show the interstitial",
                   SceneManager::ActiveSceneName());
    }
  } else {
    LoadSceneNow();
    return;
  }
  // A second request while waiting asks again and waits afresh.
  StopRoutine(_fallback);
  _fallback = StartRoutine(LoadWithoutReport());
}

void AdsSystemController::LoadSceneNow() {
  if (!loadNewScene) return;
  loadNewScene = false;
  StopRoutine(_fallback);
  _fallback = {};
  SceneManager::LoadScene(Registered().currentScene);
}

Routine AdsSystemController::LoadWithoutReport() {
  co_await WaitForSecondsRealtime(kReportWaitSeconds);
  if (!loadNewScene) co_return;
  Log::Warning("No advert report after {} s: loading \"{}\" anyway", kReportWaitSeconds,
               Registered().currentScene);
  LoadSceneNow();
}

void AdsSystemController::ShowRewardedVideo() {
  FreeCoinsVideo* video = FreeCoinsVideo::instance();
  if (!video) {
    Log::Warning("No FreeCoinsVideo in scene \"{}\" for the rewind video",
                 SceneManager::ActiveSceneName());
    return;
  }
  // Pending, no unlock and zero coins together mark a rewind video, which FreeCoinsVideo answers
  // with the Rewind event instead of a payout. They must be set before the call, because a video
  // that cannot start is answered inside it.
  video->isRewardedClicked = true;
  video->isVehicleUnlock = false;
  video->freeCoinsPoints = 0;
  video->ShowRewardedVideo();
}

}  // namespace pl
