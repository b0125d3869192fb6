// The advertising bridge as the game sees it: calls into the platform's advert plugin by method
// name ("showadmob"), and the plugin's answers by operation name, delivered on the game thread
// to the receiver component of the current scene (the component type the game names with
// SetReceiver). Every call and every report is a `bridge` trace record. The program installs
// the platform's bridge; with none installed the desktop bridge (DesktopBridge) is used.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pl {

class NativeBridge {
 public:
  virtual ~NativeBridge() = default;

  static void Install(std::unique_ptr<NativeBridge> bridge);
  // The installed bridge, or a desktop bridge made on first use.
  static NativeBridge& Current();

  // Calls the plugin's method; false when the platform has no such method or cannot call it.
  bool Call(std::string_view method);
  bool CallArg(std::string_view method, std::string_view arg);

  // The component type (its registered name) that the plugin's reports go to.
  static void SetReceiver(std::string_view componentType);
  static const std::string& receiver();

  // Runs `operation` (a method the receiver type declared with Fields::Method) on the
  // receiver of the current scene, at once. False, with a log line, when there is no scene,
  // no live receiver in it, or the receiver has no such operation. Game thread only.
  static bool Report(std::string_view operation);

  // Whether the remote settings asked for interstitial adverts (false until a promotion server
  // said so). A phone's plugin shows what the game asks for; a simulated bridge shows its
  // interstitial card only then, so a desktop player is not made to sit through fake adverts.
  static void SetInterstitialsWanted(bool wanted);
  static bool interstitialsWanted();

  // The three answers the advert plugins give after every advert they were asked to show.
  static constexpr std::string_view kFinished = "HandleRewardedCallbackFinished";
  static constexpr std::string_view kSkipped = "HandleRewardedCallbackSkipped";
  static constexpr std::string_view kFailed = "HandleRewardedCallbackFailed";

 protected:
  // The platform's side of Call and CallArg (`arg` is null for Call).
  virtual bool OnCall(std::string_view method, const std::string_view* arg) = 0;
};

}  // namespace pl
