#include "game/services/FreeCoinsVideo.h"

#include "engine/ads/NativeBridge.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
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
  if (ours && NativeCall::Call("showrewardedvideo")) {
    _waiting = true;
    _waitingSince = Time::realtimeSinceStartup();
    ShowWaitingLine(true);
    return;
  }
  if (ours) {
    Log::Info("The rewarded video could not be started");
  } else {
    Log::Info("No rewarded video on network \"{}\"", RemoteSettings::rewardedVideoNetwork);
  }
  // Answered here as a failed advert would be (no report of the bridge is awaited).
  EndWithoutReward();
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

void FreeCoinsVideo::Update() {
  if (!_waiting || Time::realtimeSinceStartup() - _waitingSince < kReportTimeout) return;
  Log::Warning("The rewarded video has not reported in {} s: taken as failed", kReportTimeout);
  ++_lateReports;
  _waiting = false;
  ShowWaitingLine(false);
  EndWithoutReward();
}

bool FreeCoinsVideo::IsLateReport(const char* report) {
  if (_lateReports == 0) {
    _waiting = false;
    ShowWaitingLine(false);
    return false;
  }
  // The bridge reports once per advert, in order: this one is the timed-out video's.
  --_lateReports;
  Log::Info("{} arrived after the rewarded video was taken as failed: ignored", report);
  return true;
}

void FreeCoinsVideo::ShowWaitingLine(bool on) {
  SceneObject* line = _waitingLine.get();
  if (!line && on) {
    // Above the dialogs, at the top centre, clear of the driving screen's displays.
    SceneObject& layer = scene().CreateObject("Video Wait");
    layer.AddComponent<ui::Canvas>().sortOrder = 5000;
    line = &scene().CreateObject("Waiting For The Video", &layer);
    auto& rect = line->AddComponent<ui::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 0};  // top centre (y runs down)
    rect.anchoredPosition = {0, 36};
    rect.sizeDelta = {520, 34};
    auto& text = line->AddComponent<ui::Text>();
    text.text = kWaitingText;
    text.fontSize = 22;
    text.fontStyle = ui::FontStyle::Bold;
    text.raycastTarget = false;
    _waitingLine.Reset(line);
  }
  if (line) line->SetActive(on);
}

void FreeCoinsVideo::HandleRewardedCallbackFinished() {
  if (IsLateReport("HandleRewardedCallbackFinished")) return;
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
  if (IsLateReport("HandleRewardedCallbackSkipped")) return;
  EndWithoutReward();
}

void FreeCoinsVideo::HandleRewardedCallbackFailed() {
  if (IsLateReport("HandleRewardedCallbackFailed")) return;
  EndWithoutReward();
}

}  // namespace pl
