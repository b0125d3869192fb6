#include "app/Program.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/audio/AudioDevice.h"
#include "engine/input/DevMode.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/net/Application.h"
#include "engine/prefs/SqlitePreferencesStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/Time.h"

namespace pl::app {
namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr const char* kStartScene = "Start";

void SayNotBuilt(const char* option) {
  Log::Warning("{} is accepted but not available in this build yet", option);
}

}  // namespace

bool Program::LimitReached(long frame) const {
  if (_o.frames && frame >= *_o.frames) return true;
  if (_o.seconds && Time::time() >= *_o.seconds - 1e-9) return true;
  return false;
}

int Program::Run() {
  Application::SetHeadless(_o.headless);
  AudioDevice::SetHeadless(_o.headless);
  DevMode::SetEnabled(_o.dev);
  if (!_o.traceFile.empty() && !Trace::OpenFile(_o.traceFile)) return kExitBadOptions;

  bool untilSeen = false;
  if (!_o.until.empty()) {
    Trace::AddTap([this, &untilSeen](std::string_view kind, std::initializer_list<TraceField> f) {
      if (kind != "event") return;
      for (const TraceField& field : f) {
        if (field.key == "name" && field.s == _o.until) untilSeen = true;
      }
    });
  }

  if (_o.mode) SayNotBuilt("--mode");
  if (_o.level) SayNotBuilt("--level");
  if (_o.vehicle) SayNotBuilt("--vehicle");
  if (_o.autopilot) SayNotBuilt("--autopilot");
  if (!_o.screenshot.empty()) SayNotBuilt("--screenshot");
  if (!_o.promoUrl.empty()) SayNotBuilt("--promo-url");
  if (!_o.ads.empty()) SayNotBuilt("--ads");
  if (!_o.headless) {
    Log::Error("The windowed game is not available in this build yet; run with --headless");
    return kExitBadOptions;
  }

  // The player's progress: SQLite in the data folder (a damaged file is moved aside by the
  // store itself and the game starts as a fresh install).
  PreferencesStore::Install(
      SqlitePreferencesStore::Open(_o.dataDir.empty() ? SqlitePreferencesStore::DefaultFolder()
                                                      : std::filesystem::path(_o.dataDir)));

  std::optional<ScriptedInput> script;
  if (!_o.inputFile.empty()) {
    try {
      script = ScriptedInput::FromFile(_o.inputFile);
    } catch (const std::exception& e) {
      Log::Error("{}", e.what());
      return kExitBadOptions;
    }
  }
  Input::Reset();
  FrameLoop::SetInputHook([&script] {
    Input::BeginFrame();
    if (script) script->Apply(Time::frameCount(), Time::time());
  });

  std::string scene = _o.scene.empty() ? kStartScene : _o.scene;
  try {
    if (scene.size() > 5 && scene.ends_with(".json") && std::filesystem::is_regular_file(scene)) {
      Json doc = SceneLoader::ReadJsonFile(scene);
      std::string name = std::filesystem::path(scene).stem().string();
      std::string text = doc.dump();
      SceneManager::LoadSceneFromJson(name, text, scene);
    } else {
      SceneManager::LoadSceneNow(scene);
    }
  } catch (const ContentError& e) {
    Log::Error("{}", e.what());
    return kExitContentError;
  }

  // Headless, every frame is exactly 1/60 s; the run ends at a limit of the command line, at
  // the awaited event, or when the game quits.
  long frame = 0;
  while (!untilSeen && !LimitReached(frame) && !Application::QuitRequested()) {
    FrameLoop::RunFrame(kHeadlessFrame);
    frame++;
  }
  SceneManager::UnloadAll();
  Trace::Close();
  if (!_o.until.empty()) return untilSeen ? kExitOk : kExitUntilNotReached;
  return kExitOk;
}

}  // namespace pl::app
