// Headless world for the menu screens: a fresh in-memory store, a bridge that records the
// advert calls, stand-in scenes to change to, and the trace captured. Scripted taps go through
// the UI's hit test as a player's would.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "../ui/SceneStubs.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/log/Trace.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/ui/FontLibrary.h"
#include "game/core/StaticHelper.h"
#include "game/services/RemoteSettings.h"
#include "support/RecordingAdBridge.h"
#include "support/World.h"

namespace pl::test {

class MenuWorld : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    InstallTestServices();
    StaticHelper::gameMode = 1;
    Input::Reset();
    FrameLoop::SetInputHook([this] {
      Input::BeginFrame();
      if (_script) _script->Apply(Time::frameCount(), Time::time());
    });
    Trace::StartCapture();
  }
  void TearDown() override {
    World::TearDown();
    _script.reset();
    RemoveTestServices();
    StaticHelper::gameMode = 1;
    Input::Reset();
    // The screens' labels opened fonts; the font cache does not close them at exit.
    ui::FontLibrary::CloseAll();
  }

  // Taps the UI object at `path` (down on the next frame, up on the one after) and runs both
  // frames.
  void Tap(const std::string& path) {
    const int64_t frame = Time::frameCount() + 1;
    _script = ScriptedInput::FromText(R"([{"frame": )" + std::to_string(frame) +
                                      R"(, "kind": "click", "target": ")" + path + R"("}])");
    Step(2);
  }

  // Drags the primary pointer from `from` to `to` (canvas pixels) over `frames` frames,
  // starting on the next frame, and runs until it has lifted.
  void Drag(Vec2 from, Vec2 to, int frames) {
    const int64_t frame = Time::frameCount() + 1;
    nlohmann::json a = {{"frame", frame},
                        {"kind", "drag"},
                        {"from", {from.x, from.y}},
                        {"to", {to.x, to.y}},
                        {"frames", frames}};
    _script = ScriptedInput::FromText(nlohmann::json::array({a}).dump());
    Step(frames + 2);
  }
  // Presses and releases `key` ("J", "Escape") on the next frame and runs that frame and one more.
  void PressKey(const std::string& key) {
    const int64_t frame = Time::frameCount() + 1;
    Script(R"([{"frame": )" + std::to_string(frame) + R"(, "kind": "keyPress", "key": ")" + key +
               R"("}])",
           2);
  }
  // Runs scripted input actions (their frames counted from the start) for `frames` frames.
  void Script(const std::string& actions, int frames) {
    _script = ScriptedInput::FromText(actions);
    Step(frames);
  }

  // Preference writes since the capture started, as "key=value"; with `batches`, a batch's
  // start and end show as "[" and "]" (or "] dropped").
  static std::vector<std::string> PrefsWrites(bool batches = false) {
    std::vector<std::string> out;
    for (const std::string& line : Trace::Captured()) {
      auto j = nlohmann::json::parse(line);
      if (j["kind"] == "prefs") {
        out.push_back(j["key"].get<std::string>() + "=" + j["value"].dump());
      } else if (batches && j["kind"] == "prefsBatch") {
        out.push_back(j["op"] == "begin" ? "[" : j["op"] == "commit" ? "]" : "] dropped");
      }
    }
    return out;
  }

  SceneStubs stubs;

 private:
  std::optional<ScriptedInput> _script;
};

}  // namespace pl::test
