// The advertising bridge on a desktop, where there is no advert network: the show methods
// ("showadmob", "showunityadsvideo", "showrewardedvideo") open a simulated full-screen advert in
// the current scene (DesktopAdvert) that reports like the phone's plugin once it closes. Any
// other method fails, as it would on a phone without the plugin. The program fixes the outcome
// from --ads with SetFixedOutcome (ParseOutcome reads the option's text).
#pragma once

#include <optional>
#include <string_view>

#include "engine/ads/NativeBridge.h"
#include "engine/ads/SimulatedAdvert.h"
#include "engine/scene/Handle.h"

namespace pl {

class DesktopAdvert;

class DesktopBridge : public NativeBridge {
 public:
  // Process-wide, read when an advert opens; nullopt lets the advert run for a player.
  static void SetFixedOutcome(std::optional<AdOutcome> outcome);
  static std::optional<AdOutcome> fixedOutcome();
  // "finish", "skip", "fail" or "never"; nullopt for anything else.
  static std::optional<AdOutcome> ParseOutcome(std::string_view text);

  // The interstitial card, shown only when the remote settings ask for interstitials;
  // otherwise an interstitial is answered as finished on the next frame with nothing shown.
  static constexpr float kAdvertSeconds = 5;     // seconds of real time
  static constexpr float kSkipAfterSeconds = 2;  // seconds of real time
  // The rewarded video's card: short, and skippable at once.
  static constexpr float kRewardedSeconds = 2;           // seconds of real time
  static constexpr float kRewardedSkipAfterSeconds = 0;  // seconds of real time

  // The advert on screen in the current scene, or nullptr.
  DesktopAdvert* openAdvert() const { return _open.get(); }

 protected:
  bool OnCall(std::string_view method, const std::string_view* arg) override;

 private:
  Handle<DesktopAdvert> _open;
};

}  // namespace pl
