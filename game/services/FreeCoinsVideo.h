// The rewarded-video state machine: what a finished, skipped or failed advert earns. The coin
// button, the garage's unlock button, the double-cash button and the pre-crash dialog's rewind
// set the pending flags and start a video; the advert bridge's report then pays coins, counts
// an unlock, grants the rewind or, when no rewarded video is pending, ends an interstitial and
// lets AdsSystemController load the waiting scene. One per scene, reached through instance();
// it is also the component the bridge's reports are delivered to.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class FreeCoinsVideo : public Component {
 public:
  int freeCoinsPoints = 300;       // coins a finished video pays; 0 or less pays none
  bool isRewardedClicked = false;  // a rewarded video started by the player is pending
  bool isVehicleUnlock = false;    // the pending video counts towards a vehicle unlock

  static void Describe(Fields<FreeCoinsVideo>& f) {
    f.Field("freeCoinsPoints", &FreeCoinsVideo::freeCoinsPoints);
    f.Method("ClickWatchUnlockVehicleVideo", &FreeCoinsVideo::ClickWatchUnlockVehicleVideo);
    f.Method("ShowRewardedVideo", &FreeCoinsVideo::ShowRewardedVideo);
    f.Method("ShowInterstitialVideo", &FreeCoinsVideo::ShowInterstitialVideo);
    f.Method("HandleRewardedCallbackFinished", &FreeCoinsVideo::HandleRewardedCallbackFinished);
    f.Method("HandleRewardedCallbackSkipped", &FreeCoinsVideo::HandleRewardedCallbackSkipped);
    f.Method("HandleRewardedCallbackFailed", &FreeCoinsVideo::HandleRewardedCallbackFailed);
  }

  // The registered FreeCoinsVideo of the current scene, or nullptr.
  static FreeCoinsVideo* instance() { return _instance.get(); }

  // A coin video paying `coins`.
  void ClickWatchVideo(int coins);
  // A video that counts towards unlocking the vehicle on show in the garage.
  void ClickWatchUnlockVehicleVideo();
  // Asks the bridge for a rewarded video; when none can be started (another network, or the
  // call fails) answers at once as a failed advert, so nothing waits for a report that will
  // not come.
  void ShowRewardedVideo();
  void ShowInterstitialVideo();
  void AwardCoins();
  bool IsVideoReady() const { return true; }
  bool IsInterstitialReady() const { return true; }

  void HandleRewardedCallbackFinished();
  void HandleRewardedCallbackSkipped();
  void HandleRewardedCallbackFailed();

  // A rewarded video that has not reported this long after it was asked for (seconds of real
  // time) is answered as failed, so no run waits for ever; its report, should it still come,
  // is ignored. While it is awaited a small line says so.
  static constexpr double kReportTimeout = 60;
  static constexpr const char* kWaitingText = "WAITING FOR THE VIDEO";
  bool waitingForReport() const { return _waiting; }

  void Awake() override;
  void Update() override;

 private:
  void EndInterstitial();
  void EndWithoutReward();
  // True when this report belongs to a video the watchdog already answered.
  bool IsLateReport(const char* report);
  void ShowWaitingLine(bool on);

  bool _waiting = false;
  double _waitingSince = 0;  // seconds of real time since start-up
  int _lateReports = 0;      // reports still to come for videos answered by the watchdog
  Handle<SceneObject> _waitingLine;

  static inline Handle<FreeCoinsVideo> _instance;
};

}  // namespace pl
