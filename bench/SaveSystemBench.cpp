// Latency of the saved-progress operations on the desktop store: SaveSystem reads and writes
// on a SQLite file in a temporary folder (every write durable, fsync included), and the same
// on an in-memory SQLite database as the floor. Each operation is timed on its own, so the
// counters give p50, p99 and max in microseconds besides Google Benchmark's mean.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/SqlitePreferencesStore.h"
#include "game/core/SaveSystem.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "parkline-bench-XXXXXX");
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

enum class Where { File, Memory };

// Installs the store for one benchmark run and fills it like a player some way into the game.
class Installed {
 public:
  explicit Installed(Where where) {
    pl::Log::SetConsole(false);
    pl::PreferencesStore::Install(where == Where::File
                                      ? pl::SqlitePreferencesStore::Open(_folder.path)
                                      : pl::SqlitePreferencesStore::OpenInMemory());
    for (int level = 0; level < 20; ++level) {
      pl::SaveSystem::SetLevelUnlocked(level);
      pl::SaveSystem::SetLevelStars(level, 1 + level % 3);
    }
    for (int v = 0; v < 4; ++v) pl::SaveSystem::UnlockVehicle(v);
    pl::SaveSystem::AddPoints(5000, true);
  }
  ~Installed() { pl::PreferencesStore::Install(nullptr); }

 private:
  TempFolder _folder;
};

class Latencies {
 public:
  explicit Latencies(benchmark::State& state) : _state(state) { _samples.reserve(1 << 20); }
  void Add(Clock::duration d) {
    if (_samples.size() < _samples.capacity()) _samples.push_back(d);
  }
  ~Latencies() {
    if (_samples.empty()) return;
    std::sort(_samples.begin(), _samples.end());
    auto us = [](Clock::duration d) {
      return std::chrono::duration<double, std::micro>(d).count();
    };
    _state.counters["p50_us"] = us(_samples[_samples.size() / 2]);
    _state.counters["p99_us"] = us(_samples[_samples.size() * 99 / 100]);
    _state.counters["max_us"] = us(_samples.back());
  }

 private:
  benchmark::State& _state;
  std::vector<Clock::duration> _samples;
};

// The reads a menu does when it opens.
void BM_SaveSystemRead(benchmark::State& state) {
  Installed installed(static_cast<Where>(state.range(0)));
  Latencies latencies(state);
  int level = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(pl::SaveSystem::GetLevelStars(level));
    benchmark::DoNotOptimize(pl::SaveSystem::IsLevelUnlocked(level));
    latencies.Add(Clock::now() - start);
    level = (level + 1) % 20;
  }
  state.SetLabel(state.range(0) == 0 ? "file" : "memory");
}

// A settlement: one read-modify-write of the coins, one plain write.
void BM_SaveSystemWrite(benchmark::State& state) {
  Installed installed(static_cast<Where>(state.range(0)));
  Latencies latencies(state);
  int n = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    pl::SaveSystem::AddPoints(1, false);
    latencies.Add(Clock::now() - start);
    const auto second = Clock::now();
    pl::SaveSystem::SetSelectedLevel(++n % 20);
    latencies.Add(Clock::now() - second);
  }
  state.SetLabel(state.range(0) == 0 ? "file" : "memory");
}

BENCHMARK(BM_SaveSystemRead)->Arg(0)->Arg(1);
BENCHMARK(BM_SaveSystemWrite)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
