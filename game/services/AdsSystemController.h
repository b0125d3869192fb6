// The advert-gated scene loader: records the wanted scene and loads it at once or when the
// interstitial shown first has been reported over, as the remote setting firstInterstitial
// decides; also starts the rewind video of the pre-crash dialog. One per scene that changes
// scenes, reached through instance(); the menus and the game flow call it. A scene change that
// hears no report within kReportWaitSeconds of real time loads anyway, so the loading overlay
// can never hang.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class AdsSystemController : public Component {
 public:
  std::string currentScene;   // the scene to load once the interstitial is over
  bool loadNewScene = false;  // a scene change is pending

  static constexpr float kReportWaitSeconds = 10;  // seconds of real time

  static void Describe(Fields<AdsSystemController>& f) {
    f.Method("LoadSceneNow", &AdsSystemController::LoadSceneNow);
    f.Method("ShowRewardedVideo", &AdsSystemController::ShowRewardedVideo);
  }

  // The registered controller of the current scene, or nullptr.
  static AdsSystemController* instance() { return _instance.get(); }

  // Every caller passes false for `showAd`; the interstitial does not depend on it.
  void LoadScene(std::string_view sceneName, bool showAd);
  // Performs a pending scene change (at the end of this frame); nothing when none is pending.
  void LoadSceneNow();
  // The rewind video of the pre-crash dialog.
  void ShowRewardedVideo();

  void Awake() override;

 private:
  AdsSystemController& Registered();
  Routine LoadWithoutReport();

  RoutineId _fallback;
  static inline Handle<AdsSystemController> _instance;
};

}  // namespace pl
