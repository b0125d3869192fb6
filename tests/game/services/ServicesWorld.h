// Headless world for the advert and remote-settings components: web requests polled in the
// input phase as the program does, a fresh in-memory store, fresh remote settings, a bridge
// that records its calls (or the desktop bridge), the trace captured and an event recorder.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/DesktopBridge.h"
#include "engine/net/WebRequest.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/ui/FontLibrary.h"
#include "game/core/EventManager.h"
#include "game/services/RemoteSettings.h"
#include "support/EventRecorder.h"
#include "support/RecordingAdBridge.h"
#include "support/World.h"

namespace pl::test {

using Names = std::vector<std::string>;

// Hears the named events, in order, while alive.
using HeardEvents = EventRecorder;

class ServicesWorld : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    RemoteSettings::ResetToDefaults();
    WebRequest::SetBaseUrl("");
    PreferencesStore::Install(nullptr);
    RecordingAdBridge::calls.clear();
    RecordingAdBridge::answer = true;
    NativeBridge::Install(std::make_unique<RecordingAdBridge>());
    DesktopBridge::SetFixedOutcome(std::nullopt);
    SceneManager::SetContentRoots({std::string(PARKLINE_SOURCE_DIR) + "/tests/content"});
    FrameLoop::SetInputHook([] { WebRequest::PollAll(); });
    Trace::StartCapture();
  }
  void TearDown() override {
    World::TearDown();
    RemoteSettings::ResetToDefaults();
    WebRequest::SetBaseUrl("");
    NativeBridge::Install(nullptr);
    NativeBridge::SetInterstitialsWanted(false);
    DesktopBridge::SetFixedOutcome(std::nullopt);
    SceneManager::SetContentRoots({});
    PreferencesStore::Install(nullptr);
    // The advert's labels opened fonts: close them so each test starts with none open.
    ui::FontLibrary::CloseAll();
  }

  // Steps frames, letting a moment of real time pass in each (the server answers from its own
  // thread), until `done` holds; false after `seconds` of real time.
  bool StepUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  static size_t TraceCount(std::string_view fragment) {
    size_t n = 0;
    for (const std::string& line : Trace::Captured()) n += line.find(fragment) != std::string::npos;
    return n;
  }
};

}  // namespace pl::test
