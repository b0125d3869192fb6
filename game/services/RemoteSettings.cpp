/*
 * Fetches the settings text and spreads it over the static fields. Start launches Fetch, which
 * waits for the request, hands the body to ParseData and then tells NativeBridge whether
 * interstitials are wanted. That last step reads firstInterstitial, so it has to follow the
 * parsing. The static firstRun is the gate: ParseData clears it, and a failed request returns
 * before reaching that point.
 */
#include "game/services/RemoteSettings.h"

#include <charconv>
#include <cstdint>

#include "engine/ads/NativeBridge.h"
#include "engine/log/Log.h"
#include "engine/net/Application.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/ComponentRegistry.h"

namespace pl {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A 32-bit signed decimal with surrounding white space and one leading sign allowed; 0 for
// anything else, out-of-range values included.
int ParseInt(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Blank text and a lone sign both end here as 0.
  if (s.empty()) return 0;
  int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // Checking after each digit keeps long input from overflowing the 64-bit sum. The bound is one
    // above INT32_MAX so that -2147483648 gets through; an unsigned 2147483648 passes here too and
    // becomes 0 at the range check below.
    if (value > int64_t{INT32_MAX} + 1) return 0;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<int>(value);
}

}  // namespace

PL_COMPONENT(RemoteSettings)

void RemoteSettings::ParseData(std::string_view data) {
  firstRun = false;
  // Fields in order; empty ones are kept (two separators in a row give an empty field).
  std::string_view fields[6];
  size_t count = 0;
  // "2<->0<->1" leaves count at 3, so the last three settings stay as they were. An empty text
  // still counts as one empty field and sets showAdAfterMissions to 0.
  while (count < 6) {
    size_t at = data.find(kSeparator);
    fields[count++] = data.substr(0, at);
    if (at == std::string_view::npos) break;
    data.remove_prefix(at + kSeparator.size());
  }
  if (count > 0) showAdAfterMissions = ParseInt(fields[0]);
  if (count > 1) showAdAfterCrash = ParseInt(fields[1]);
  if (count > 2) showRewardedVideoAds = ParseInt(fields[2]);
  // The fields are views into the caller's text, so the string settings copy what they keep.
  if (count > 3) rewardedVideoNetwork = std::string(fields[3]);
  if (count > 4) showHouseAd = ParseInt(fields[4]);
  if (count > 5) firstInterstitial = std::string(fields[5]);
}

std::string RemoteSettings::RequestPath() {
  return "/ios/app.php?id=" + Application::identifier() + "-android";
}

// These values repeat the initializers in the class; a default changed in one place must be
// changed in the other.
void RemoteSettings::ResetToDefaults() {
  houseAdShowTimesMax = 1;
  houseAdShowTimesCounter = 0;
  socialRewardPoints = 100;
  showAdAfterMissions = 1;
  showAdAfterCrash = 1;
  showRewardedVideoAds = 1;
  rewardedVideoNetwork = "unity";
  showHouseAd = 1;
  firstInterstitial = "admob";
  houseAd = {};
  firstRun = true;
}

void RemoteSettings::Start() {
  StartRoutine(Fetch());
}

Routine RemoteSettings::Fetch() {
  if (!firstRun) co_return;
  std::unique_ptr<WebRequest> request = WebRequest::GetFromServer(RequestPath());
  co_await request->Wait();
  if (!request->succeeded()) {
    Log::Info("WWW ERROR: {}", request->error());
    co_return;
  }
  ParseData(request->text());
  // The server's word decides whether interstitials are wanted at all.
  NativeBridge::SetInterstitialsWanted(firstInterstitial == "admob" ||
                                       firstInterstitial == "unityads");
}

}  // namespace pl
