// The coin-video button: shown only while the remote settings allow rewarded videos (decided
// before its first frame), and a click starts a coin video through FreeCoinsVideo, or raises
// "NoVideoAdsDialog" when no video is ready. Scene buttons bind parameterless calls, so the
// amount the scene sets for the button is its field `coins`.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

class WatchVideoClick : public Component {
 public:
  int coins = 300;  // coins the video pays, set in the scene

  static void Describe(Fields<WatchVideoClick>& f) {
    f.Field("coins", &WatchVideoClick::coins);
    f.Method("ClickWatchVideo", &WatchVideoClick::ClickWatchVideoBound);
  }

  void ClickWatchVideo(int coinsToPay);
  void Start() override;

 private:
  void ClickWatchVideoBound() { ClickWatchVideo(coins); }
};

}  // namespace pl
