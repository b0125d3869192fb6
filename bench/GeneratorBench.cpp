// A generated lesson from request to proof: generate, validate, and drive it with the autopilot
// in the real "Game" scene. Reports, per difficulty, the median and worst wall-clock time of the
// whole proof against the simulated time of the drive (the counters `driven_s` and `speedup`),
// over a fixed set of seeds and all vehicles. Generation alone is measured separately.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/log/Log.h"
#include "engine/net/Application.h"
#include "game/courses/CourseGenerator.h"
#include "game/courses/CourseProver.h"

namespace pl {
namespace {

void BM_Generate(benchmark::State& state) {
  uint32_t seed = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CourseGenerator::Text({seed++, 0, static_cast<int>(state.range(0))}));
  }
}
BENCHMARK(BM_Generate)->DenseRange(1, 5);

// One iteration proves one lesson (seeds 1, 2, ... and every vehicle in turn); the time per
// iteration is the proof's wall clock.
void BM_GenerateValidateProve(benchmark::State& state) {
  Log::SetConsole(false);
  Application::SetHeadless(true);
  AudioDevice::SetHeadless(true);
  const int difficulty = static_cast<int>(state.range(0));
  std::vector<double> wall, driven, cpu;
  int proven = 0, n = 0;
  for (auto _ : state) {
    const CourseRequest r{static_cast<uint32_t>(1 + n / CourseGenerator::kVehicleClasses),
                          n % CourseGenerator::kVehicleClasses, difficulty};
    n++;
    const auto began = std::chrono::steady_clock::now();
    const ProofResult p = CourseProver::Prove(CourseGenerator::Generate(r), r.vehicle, "bench");
    wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    driven.push_back(p.driveSeconds);
    proven += p.proven;
    cpu.push_back(p.cpuSeconds);
  }
  std::sort(wall.begin(), wall.end());
  std::sort(driven.begin(), driven.end());
  const double median = wall[wall.size() / 2];
  state.counters["median_s"] = median;
  state.counters["worst_s"] = wall.back();
  std::sort(cpu.begin(), cpu.end());
  state.counters["median_cpu_s"] = cpu[cpu.size() / 2];
  state.counters["driven_s"] = driven[driven.size() / 2];
  state.counters["speedup"] = driven[driven.size() / 2] / median;
  state.counters["proven"] = static_cast<double>(proven) / n;
}
BENCHMARK(BM_GenerateValidateProve)->DenseRange(1, 5)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pl

BENCHMARK_MAIN();
