// The advertising switches that can change without an app update: once per app run the first
// RemoteSettings component to start fetches a short text from the promotion server and applies
// its fields to these process-wide settings, which the advert and promotion code reads at the
// moment it needs them. Until a text arrives, and whenever the fetch fails, the built-in
// defaults apply; a failed fetch is tried again by the next RemoteSettings that starts.
#pragma once

#include <string>
#include <string_view>

#include "engine/net/DownloadedSprite.h"
#include "engine/scene/Component.h"

namespace pl {

class RemoteSettings : public Component {
 public:
  // Never from the server.
  static inline int houseAdShowTimesMax = 1;      // house advert: most shows per app run
  static inline int houseAdShowTimesCounter = 0;  // house advert: shows so far in this app run
  static inline int socialRewardPoints = 100;     // coins paid once per social network
  // Fields 1 to 6 of the settings text.
  static inline int showAdAfterMissions = 1;
  static inline int showAdAfterCrash = 1;
  static inline int showRewardedVideoAds = 1;  // coin-video button shown when not 0
  static inline std::string rewardedVideoNetwork = "unity";
  static inline int showHouseAd = 1;
  static inline std::string firstInterstitial = "admob";  // "admob", "unityads" or none
  // The downloaded house-advert picture; empty until the promotion code sets it.
  static inline DownloadedSprite houseAd;
  // True until a fetched text has been parsed.
  static inline bool firstRun = true;

  static constexpr std::string_view kSeparator = "<->";

  // Applies a settings text: fields present are applied, missing ones keep their values, an
  // integer field that is not a number becomes 0, text after the sixth field is ignored.
  static void ParseData(std::string_view data);
  // The path and query of the settings request for the app's package identifier.
  static std::string RequestPath();
  // Back to the values of a fresh app start (tests).
  static void ResetToDefaults();

  void Start() override;

 private:
  Routine Fetch();
};

}  // namespace pl
