#include "app/Program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/ContentTools.h"
#include "app/RunHash.h"
#include "engine/ads/DesktopBridge.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/input/DevMode.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ScriptedInput.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/net/Application.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Window.h"
#include "engine/prefs/SqlitePreferencesStore.h"
#include "engine/render/GlesRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentReport.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/FramePacer.h"
#include "engine/time/Time.h"
#include "engine/ui/UiDrawList.h"
#include "game/controls/ControlBindings.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/courses/EndlessLessons.h"
#include "game/level/Autopilot.h"
#include "game/level/LessonList.h"
#include "game/meta/SettingsQuality.h"
#include "game/ui/FirstStart.h"
#include "game/ui/SaveNotice.h"

namespace pl::app {
namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr const char* kStartScene = "Start";
// A longer stall (a dragged window, a debugger) is not simulated in one go.
constexpr float kMaxWindowedFrame = 0.1f;

// Tests make the autopilot crash on purpose with this set to 1 (it aims at the nearest solid).
constexpr const char* kAutopilotCrashVariable = "PARKLINE_AUTOPILOT_CRASH";

}  // namespace

bool Program::LimitReached(long frame) const {
  if (_o.frames && frame >= *_o.frames) return true;
  if (_o.seconds && Time::time() >= *_o.seconds - 1e-9) return true;
  return false;
}

Program::Program(const Options& options) : _o(options) {}
Program::~Program() = default;

int Program::Run() {
  if (std::optional<int> code = Start()) return *code;
  while (Frame()) {
  }
  return Finish();
}

std::optional<int> Program::Start() {
  std::string why;
  const std::string content = FindContent(_o, why);
  if (content.empty()) {
    Log::Error("No content found: {}", why);
    return kExitBadOptions;
  }
  SceneManager::SetContentRoots({content});
  if (_o.validate) return ValidateContent(content);
  if (_o.format || _o.formatCheck) return FormatContent(content, _o.formatCheck);
  if (_o.generate) return GenerateCourse(_o);
  if (!_o.prove.empty()) return ProveCourse(_o);

  Application::SetHeadless(_o.headless);
  // Headless frames run far faster than real time; the level timer must see the frames' time
  // or its limit would never be reached and a run would not repeat to the bit. Every run whose
  // frames are a fixed 1/60 s (a frame or time limit, the browser's scripted runs) and every run
  // drawn for pictures does the same: a slow virtual screen must not run the lesson's clock
  // out, and such a run ends as it does headless. Real-time play keeps the real clock.
  if (_o.headless || _o.frames || _o.seconds || !_o.screenshot.empty() || !_o.captureDir.empty())
    _frameClock.emplace();
  AudioDevice::SetHeadless(_o.headless);
  DevMode::SetEnabled(_o.dev);
  if (!_o.traceFile.empty() && !Trace::OpenFile(_o.traceFile)) return kExitBadOptions;

  if (!_o.until.empty()) {
    Trace::AddTap([this](std::string_view kind, std::initializer_list<TraceField> f) {
      if (kind != "event" && kind != "scene") return;
      for (const TraceField& field : f) {
        if (field.key != "name" || field.s != _o.until) continue;
        if (kind == "event") _untilSeen = true;
        // A scene: once its first frame has been drawn.
        if (kind == "scene" && _untilSceneFrame < 0) _untilSceneFrame = _frame;
      }
    });
  }

  if (_o.autopilot) {
    const char* crash = std::getenv(kAutopilotCrashVariable);
    const bool aimAtSolid = crash && std::string_view(crash) == "1";
    // Its decisions (targets, gears, parking phases) are debug lines; a run that asks for the
    // autopilot wants to see them in the console and the trace.
    Log::SetLevel(LogLevel::Debug);
    // Every scene gets one; where there is no vehicle or no course it stands by.
    SceneManager::AddLoadListener([aimAtSolid](Scene& scene) {
      scene.CreateObject("Autopilot").AddComponent<Autopilot>().aimAtSolid = aimAtSolid;
    });
  }
  if (_o.headless && (!_o.screenshot.empty() || !_o.captureDir.empty())) {
    Log::Error(
        "--screenshot and --capture need a window (run without --headless, under Xvfb "
        "on a server)");
    return kExitBadOptions;
  }
  if (!_o.captureDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(_o.captureDir, ec);
    if (ec) {
      Log::Error("--capture {}: {}", _o.captureDir, ec.message());
      return kExitBadOptions;
    }
  }

  if (!_o.headless) {
    WindowSettings ws;
    ws.width = _o.width;
    ws.height = _o.height;
    ws.fullscreen = _o.fullscreen;
    std::string why;
    _window = Window::Create(ws, &why);
    if (!_window) {
      Log::Error("No window: {} (use --headless to run without one)", why);
      return kExitBadOptions;
    }
    _renderer = std::make_unique<GlesRenderer>();
  }

  // The player's progress: SQLite in the data folder (a damaged file is moved aside by the
  // store itself and the game starts as a fresh install).
  const std::filesystem::path dataDir = _o.dataDir.empty() ? SqlitePreferencesStore::DefaultFolder()
                                                           : std::filesystem::path(_o.dataDir);
  {
    auto store = SqlitePreferencesStore::Open(dataDir);
    // The player is told once, on screen, when this run's progress cannot reach the disk.
    if (!store->LostReason().empty()) {
      SaveNotice::Arm();
      SceneManager::AddLoadListener([](Scene& scene) { SaveNotice::AddTo(scene); });
    }
    PreferencesStore::Install(std::move(store));
  }
  // The player's settings that hold in every scene: the sound volume and the controls.
  AudioListener::SetMasterVolume(SaveSystem::GetSoundVolume());
  SettingsQuality::ApplyStored();
  ControlBindings::Install();

  // The promotion server: the command line, else a one-line file beside the store.
  if (!_o.promoUrl.empty()) {
    if (!WebRequest::SetBaseUrl(_o.promoUrl)) return kExitBadOptions;
  } else {
    WebRequest::ReadBaseUrlFile(dataDir / WebRequest::kBaseUrlFile);
  }
  if (!_o.ads.empty()) DesktopBridge::SetFixedOutcome(DesktopBridge::ParseOutcome(_o.ads));

  // The menus hand the choice to the driving scene through the store and the run state; the
  // command line makes the same choice before the first scene loads.
  if (_o.mode) StaticHelper::gameMode = *_o.mode == "career" ? 1 : 0;
  try {
    const int lessons = LessonList::PlayableCount();
    const int vehicles = LessonList::VehicleCount();
    if (_o.level && *_o.level >= lessons) {
      Log::Error("--level {}: there are {} lessons (0 to {})", *_o.level, lessons, lessons - 1);
      return kExitBadOptions;
    }
    if (_o.vehicle && *_o.vehicle >= vehicles) {
      Log::Error("--vehicle {}: there are {} vehicles (0 to {})", *_o.vehicle, vehicles,
                 vehicles - 1);
      return kExitBadOptions;
    }
  } catch (const ContentError& e) {
    Log::Error("{}", e.what());
    return kExitContentError;
  }
  if (_o.level) SaveSystem::SetSelectedLevel(*_o.level);
  if (_o.vehicle) SaveSystem::SetSelectedVehicle(*_o.vehicle);
  std::string scene = _o.scene.empty() ? kStartScene : _o.scene;
  // Started straight in another scene, a fresh store still gets the start-up's first-run
  // set-up (lesson 1 and the first vehicle unlocked).
  if (scene != kStartScene) FirstStart::SetUpFirstRun();

  if (!_o.inputFile.empty()) {
    try {
      _script = ScriptedInput::FromFile(_o.inputFile);
    } catch (const std::exception& e) {
      Log::Error("{}", e.what());
      return kExitBadOptions;
    }
  }
  Input::Reset();
  if (!_o.recordFile.empty()) InputRecorder::Start();
  FrameLoop::SetInputHook([this] {
    Input::BeginFrame();
    if (_window) _window->PumpEvents();
    if (_script) _script->Apply(Time::frameCount(), Time::time());
    WebRequest::PollAll();
  });
  // Headless nothing draws the UI: its texts are laid out but not painted.
  UiDrawList::Frame().pixels = _renderer != nullptr;
  if (_renderer) {
    FrameLoop::SetRenderHook([this] {
      Window* window = _window.get();
      Renderer* renderer = _renderer.get();
      const long frame = _frame;
      renderer->SetDrawableSize(window->drawableWidth(), window->drawableHeight());
      UiDrawList& ui = UiDrawList::Frame();
      ui.rasterScale = static_cast<float>(window->drawableHeight()) / UiDrawList::kReferenceHeight;
      renderer->Render(SceneManager::ActiveScene(), ui);
      // The back buffer still holds this frame until the swap.
      if (!_o.captureDir.empty() && frame % _o.captureEvery == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06ld.png", frame / _o.captureEvery);
        renderer->SaveScreenshot(_o.captureDir + name);
      }
      // The last frame: the one before a limit, or the one in which the awaited event came.
      if (!_o.screenshot.empty() && (LimitReached(frame + 1) || _untilSeen))
        _shotTaken = renderer->SaveScreenshot(_o.screenshot) || _shotTaken;
    });
  }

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

  // Headless, every frame is exactly 1/60 s; windowed, frames take their measured real time
  // (paced by vsync). The run ends at a limit of the command line, at the awaited event, when
  // the window closes or when the game quits.
  _last = Clock::now();
  // Windowed real-time play never draws faster than the display shows (no vsync: no spinning).
  _realTime = _window && !_o.frames && !_o.seconds;
  _pacer.emplace(_window ? _window->refreshRate() : 0);
  return std::nullopt;
}

bool Program::Frame() {
  if (_untilSceneFrame >= 0 && _frame > _untilSceneFrame + 1) _untilSeen = true;
  // Headless, broken content ends the run at once (exit 3): a test never passes over it.
  if (_untilSeen || LimitReached(_frame) || Application::QuitRequested() ||
      (_o.headless && ContentReport::errors() > 0) || (_window && _window->quitRequested()))
    return false;
  float dt = kHeadlessFrame;
  if (_realTime) {
    Clock::time_point now = Clock::now();
    dt = std::chrono::duration<float>(now - _last).count();
    dt = std::clamp(dt, 0.0001f, kMaxWindowedFrame);
    _last = now;
  }
  FrameLoop::RunFrame(dt);
  // A lesson asked for on the Missions screen is proven between two frames.
  if (EndlessLessons::RunPending()) _last = Clock::now();
  if (_window) _window->SwapBuffers();
  if (_realTime && !_pacedByHost) _pacer->EndFrame();
  _frame++;
  return true;
}

int Program::Finish() {
  const std::unique_ptr<Renderer>& renderer = _renderer;
  // An event awaited before the first frame, or raised after the frame's drawing: one more
  // frame draws the scene as it now stands, so the picture is still written.
  if (renderer && !_o.screenshot.empty() && !_shotTaken) {
    FrameLoop::RunFrame(kHeadlessFrame);
    if (!_shotTaken) Log::Error("No screenshot written to {}", _o.screenshot);
  }
  // The last record of the trace says how far the run got (soak runs read it).
  Trace::Write("run", {{"op", "end"}});
  if (_o.hash) std::printf("hash %s\n", RunHashText(RunHash(SceneManager::ActiveScene())).c_str());
  if (!_o.recordFile.empty()) {
    InputRecorder::Stop();
    std::string why;
    if (!InputRecorder::WriteFile(_o.recordFile, why)) Log::Error("--record: {}", why);
  }
  FrameLoop::Reset();
  SceneManager::UnloadAll();
  Trace::Close();
  if (_o.headless && ContentReport::errors() > 0) return kExitContentError;
  if (!_o.until.empty()) return _untilSeen ? kExitOk : kExitUntilNotReached;
  return kExitOk;
}

}  // namespace pl::app
