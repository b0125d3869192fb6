// Frame cost of a scene of many updating objects, and heap allocations per frame once the
// scene runs (the goal is none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "CountingAllocator.h"
#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/Time.h"

namespace pl {

// Gives each benchmarked object one rotation to do in every Update. The turn is speed times the
// frame's delta time, so at the default 90 and a 1/60 s frame it is 1.5 degrees about Y.
class Spinner : public Component {
 public:
  float speed = 90;  // degrees per second
  static void Describe(Fields<Spinner>& f) { f.Field("speed", &Spinner::speed); }
  void Update() override { transform().Rotate(Vec3(0, speed * Time::deltaTime(), 0)); }
};
PL_COMPONENT(Spinner)

namespace {

// Writes the scene as JSON and loads it under the name "Bench". The comma goes before every object
// but the first, so the array stays valid for any count: 2 gives O0 and O1 with a single comma
// between them.
void BuildScene(int objects) {
  std::string json = R"({"objects": [)";
  for (int i = 0; i < objects; ++i) {
    if (i) json += ",";
    json += R"({"name": "O)" + std::to_string(i) + R"(", "components": [{"type": "Spinner"}]})";
  }
  json += "]}";
  SceneManager::LoadSceneFromJson("Bench", json, "bench");
}

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
  Log::SetConsole(false);
  const int objects = static_cast<int>(state.range(0));
  BuildScene(objects);
  for (int i = 0; i < 10; ++i) FrameLoop::RunFrame(1.0f / 60.0f);  // warm up
  // Read after the load and the ten warm-up frames, so what those allocate stays out of the
  // per-frame figure.
  long before = pl::bench::AllocationCount();
  long frames = 0;
  for (auto _ : state) {
    FrameLoop::RunFrame(1.0f / 60.0f);
    frames++;
  }
  // Taken before the counters are filled in, since adding entries to that map can allocate too.
  long allocations = pl::bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames);
  // The rate is object updates per second, and the inversion turns it into seconds per object: a 1
  // ms frame with 2000 objects comes to 5e-7 s, or 500 ns.
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(frames) * objects,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  SceneManager::UnloadAll();
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pl

BENCHMARK_MAIN();
