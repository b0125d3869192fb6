// Frame cost of the driving screen over a car on a plane (the HUD preview scene), standing and
// with the gas held (the timer and the speedometer then change every frame), and its heap
// allocations per frame once the scene runs (the goal is none). The first drive meets each
// text's glyphs and pictures for the first time; the long-driven one measures after the timer,
// the speedometer and the XP feed have shown every digit and line they use.
#include <benchmark/benchmark.h>

#include <string>

#include "CountingAllocator.h"
#include "engine/audio/AudioDevice.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/RectTransform.h"

namespace pl {
namespace {

void RunHud(benchmark::State& state, bool gasHeld, int warmFrames = 30) {
  Log::SetConsole(false);
  AudioDevice::OpenNull();
  Input::Reset();
  const std::string file = std::string(PARKLINE_SOURCE_DIR) + "/tests/scenes/HudPreview.json";
  Scene& scene =
      SceneManager::LoadSceneFromJson("HudPreview", SceneLoader::ReadJsonFile(file).dump(), file);
  FrameLoop::SetInputHook([] { Input::BeginFrame(); });
  for (int i = 0; i < 30; ++i) FrameLoop::RunFrame(1.0f / 60.0f);  // settle
  if (gasHeld) {
    const Vec2 gas = ui::RectTransform::RectOf(*scene.FindPath("HUD/Gas")).center();
    FrameLoop::SetInputHook([gas] {
      Input::BeginFrame();
      Input::OnPointer(1, gas.x, gas.y, PointerPhase::Down);
    });
    FrameLoop::RunFrame(1.0f / 60.0f);
    FrameLoop::SetInputHook([] { Input::BeginFrame(); });
  }
  for (int i = 0; i < warmFrames; ++i) FrameLoop::RunFrame(1.0f / 60.0f);  // warm up
  const long before = bench::AllocationCount();
  long frames = 0;
  for (auto _ : state) {
    FrameLoop::RunFrame(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
  FrameLoop::SetInputHook(nullptr);
  SceneManager::UnloadAll();
  Input::Reset();
  AudioDevice::Close();
}

void BM_HudFrameStanding(benchmark::State& state) {
  RunHud(state, false);
}
void BM_HudFrameDriving(benchmark::State& state) {
  RunHud(state, true);
}
void BM_HudFrameDrivenLong(benchmark::State& state) {
  RunHud(state, true, 1800);
}
BENCHMARK(BM_HudFrameStanding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudFrameDriving)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_HudFrameDrivenLong)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
}  // namespace pl
BENCHMARK_MAIN();
