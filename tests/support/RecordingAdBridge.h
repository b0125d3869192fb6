// The platform side of the advert bridge for tests: records the methods the game called and
// answers with `answer`; the test sends the reports. Tests reset both in their set-up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <memory>

#include "engine/ads/NativeBridge.h"
#include "engine/prefs/PreferencesStore.h"
#include "game/services/RemoteSettings.h"

namespace pl::test {

class RecordingAdBridge : public NativeBridge {
 public:
  static inline std::vector<std::string> calls;
  static inline bool answer = true;

 protected:
  bool OnCall(std::string_view method, const std::string_view*) override {
    calls.emplace_back(method);
    return answer;
  }
};

// The services a game-flow scene test starts from: an in-memory preferences store, the
// remote settings' defaults, and this bridge answering yes with no calls yet.
inline void InstallTestServices() {
  PreferencesStore::Install(nullptr);
  RemoteSettings::ResetToDefaults();
  RecordingAdBridge::calls.clear();
  RecordingAdBridge::answer = true;
  NativeBridge::Install(std::make_unique<RecordingAdBridge>());
}

// Puts the process-wide services back as a test found them.
inline void RemoveTestServices() {
  NativeBridge::Install(nullptr);
  RemoteSettings::ResetToDefaults();
  PreferencesStore::Install(nullptr);
}

}  // namespace pl::test
