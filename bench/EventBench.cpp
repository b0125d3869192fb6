// Cost of one EventManager::Trigger with 1, 4 and 16 handlers against a hand-written floor in
// the same run: a hash lookup of the name, then a plain loop over std::function handlers of the
// same targets. With and without the "Call ... event." log line (console off). Heap
// allocations are counted by a replaced global operator new and reported per raise (the goal is
// none). The summary at the end gives each Trigger time as a multiple of its floor (the goal
// without the log line: at most 1.5).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "CountingAllocator.h"
#include "engine/log/Log.h"
#include "engine/scene/Object.h"
#include "game/core/EventManager.h"

namespace pl {
namespace {

// Longer than the small-string buffer, as most of the game's event names are.
constexpr std::string_view kEvent = "RestartByCollision";

// Game handlers are members of components; an Object carries the same life token, so the bus
// takes its liveness check on every call as it does in a scene.
struct Target : Object {
  long hits = 0;
  [[gnu::noinline]] void Hit() { benchmark::DoNotOptimize(++hits); }
};

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The same table shape as the bus, without its registration rules, logging or trace.
using FloorTable =
    std::unordered_map<std::string, std::vector<std::function<void()>>, NameHash, std::equal_to<>>;

// A few other names in the table, as in a running scene.
const char* const kOtherNames[] = {
    "CarMoved",        "CheckParking",    "SuccessfulParking", "StopCar",    "StopGame",
    "ResumeGame",      "Rewind",          "StartRewind",       "StopRewind", "RefreshCoins",
    "ShowOrbitCamera", "HideOrbitCamera", "SwitchBackCamera",  "LevelSetup"};

void Report(benchmark::State& state, long allocations) {
  state.counters["allocs_per_raise"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_Floor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<Target>> targets;
  for (int i = 0; i < n; ++i) targets.push_back(std::make_unique<Target>());
  FloorTable table;
  for (const char* other : kOtherNames) table[other].push_back([] {});
  auto& list = table[std::string(kEvent)];
  for (auto& t : targets) list.push_back([p = t.get()] { p->Hit(); });
  std::string_view name = kEvent;
  long before = pl::bench::AllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(name);
    auto it = table.find(name);
    if (it != table.end()) {
      for (const auto& fn : it->second) fn();
    }
  }
  Report(state, pl::bench::AllocationCount() - before);
}

void RunTrigger(benchmark::State& state, bool logLine) {
  const int n = static_cast<int>(state.range(0));
  Log::SetConsole(false);
  Log::SetLevel(logLine ? LogLevel::Info : LogLevel::Warning);
  std::vector<std::unique_ptr<Target>> targets;
  for (int i = 0; i < n; ++i) targets.push_back(std::make_unique<Target>());
  Target others;
  for (const char* other : kOtherNames) EventManager::StartListening(other, &others, &Target::Hit);
  for (auto& t : targets) EventManager::StartListening(kEvent, t.get(), &Target::Hit);
  std::string_view name = kEvent;
  EventManager::Trigger(name);  // warm up the log's buffers
  long before = pl::bench::AllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(name);
    EventManager::Trigger(name);
  }
  Report(state, pl::bench::AllocationCount() - before);
  for (auto& t : targets) EventManager::StopListening(kEvent, t.get(), &Target::Hit);
  for (const char* other : kOtherNames) EventManager::StopListening(other, &others, &Target::Hit);
  Log::SetLevel(LogLevel::Info);
}

void BM_Trigger(benchmark::State& state) {
  RunTrigger(state, false);
}
void BM_TriggerWithLog(benchmark::State& state) {
  RunTrigger(state, true);
}

BENCHMARK(BM_Floor)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_Trigger)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_TriggerWithLog)->Arg(1)->Arg(4)->Arg(16);

// Prints the usual console table, then each Trigger time over the floor with as many handlers:
// the median of the repetitions when there are several, else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        _medians[r.run_name.str()] = r.GetAdjustedRealTime();
      } else if (r.run_type == Run::RT_Iteration) {
        _single[r.run_name.str()] = r.GetAdjustedRealTime();
      }
    }
  }
  void PrintRatios() const {
    std::printf("\nTrigger time over the floor with the same handlers:\n");
    for (const char* handlers : {"1", "4", "16"}) {
      double floor = Time(std::string("BM_Floor/") + handlers);
      if (floor <= 0) continue;
      for (const char* kind : {"BM_Trigger", "BM_TriggerWithLog"}) {
        double t = Time(std::string(kind) + "/" + handlers);
        if (t > 0) std::printf("  %-18s %2s handlers: %.2fx\n", kind, handlers, t / floor);
      }
    }
  }

 private:
  double Time(const std::string& name) const {
    if (auto it = _medians.find(name); it != _medians.end()) return it->second;
    if (auto it = _single.find(name); it != _single.end()) return it->second;
    return 0;
  }
  std::map<std::string, double> _medians, _single;
};

}  // namespace
}  // namespace pl

int main(int argc, char** argv) {
  // The floor and the bus are compared on a busy machine: repetitions run in random
  // interleaving so that load spikes hit both alike, and the medians are compared. Flags given
  // on the command line come later and win.
  std::vector<char*> args = {argv[0]};
  std::string defaults[] = {"--benchmark_repetitions=15",
                            "--benchmark_enable_random_interleaving=true",
                            "--benchmark_min_time=0.1", "--benchmark_display_aggregates_only=true"};
  for (std::string& d : defaults) args.push_back(d.data());
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  pl::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
