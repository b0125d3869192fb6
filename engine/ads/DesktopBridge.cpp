/*
 * Opens a simulated advert in the active scene for a show call, and answers false to other methods
 * and to calls with an argument. OnCall picks the timings from the method and the interstitial
 * setting, and keeps a handle to the advert that the next call checks before opening another. The
 * fixed outcome is process-wide and handed over as an advert opens, so a later change does not
 * reach one already open.
 */
#include "engine/ads/DesktopBridge.h"

#include "engine/ads/DesktopAdvert.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"

namespace pl {
namespace {
std::optional<AdOutcome> g_fixed;
}  // namespace

void DesktopBridge::SetFixedOutcome(std::optional<AdOutcome> outcome) {
  g_fixed = outcome;
}

std::optional<AdOutcome> DesktopBridge::fixedOutcome() {
  return g_fixed;
}

std::optional<AdOutcome> DesktopBridge::ParseOutcome(std::string_view text) {
  if (text == "finish") return AdOutcome::Finish;
  if (text == "skip") return AdOutcome::Skip;
  if (text == "fail") return AdOutcome::Fail;
  if (text == "never") return AdOutcome::Never;
  return std::nullopt;
}

bool DesktopBridge::OnCall(std::string_view method, const std::string_view* arg) {
  const bool show =
      method == "showadmob" || method == "showunityadsvideo" || method == "showrewardedvideo";
  if (!show || arg) {
    Log::Warning("The desktop advert bridge has no method {}{}", method,
                 arg ? " with an argument" : "");
    return false;
  }
  Scene* scene = SceneManager::ActiveScene();
  if (!scene) {
    Log::Warning("Advert {} not shown: no scene is running", method);
    return false;
  }
  // One advert at a time, as on a phone: a further request while one is on screen is answered
  // by the report of the advert already showing.
  if (DesktopAdvert* open = _open.get(); open && !open->destroyRequested()) {
    // Methods are not compared: a rewarded request made during an interstitial joins it and gets
    // no report of its own.
    Log::Info("Advert {} joins the advert already on screen", method);
    return true;
  }
  if (method == "showrewardedvideo") {
    _open.Reset(&DesktopAdvert::Open(*scene, std::string(method), kRewardedSeconds,
                                     kRewardedSkipAfterSeconds, g_fixed));
  } else if (interstitialsWanted()) {
    _open.Reset(&DesktopAdvert::Open(*scene, std::string(method), kAdvertSeconds, kSkipAfterSeconds,
                                     g_fixed));
  } else {
    // With zero seconds the countdown is over on its first advance, which closes it as finished
    // unless a fixed outcome says otherwise.
    _open.Reset(&DesktopAdvert::Open(*scene, std::string(method), 0, 0, g_fixed,
                                     /*onScreen=*/false));
  }
  return true;
}

}  // namespace pl
