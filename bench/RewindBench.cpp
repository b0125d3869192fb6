// One frame of a driving run: the player's car (the Car template on Bullet) driving in circles
// with its follow camera and the running level timer, and 50 traffic cars on a path, all 51
// recording their poses for the rewind. Reports the cost of a frame and the heap allocations
// per frame (the goal is none), while recording with a full history and while rewinding.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "engine/log/Log.h"
#include "engine/physics/VehicleController.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/Time.h"
#include "game/core/EventManager.h"
#include "game/level/RewindManager.h"

namespace pl {
namespace {

constexpr int kTrafficCars = 50;
constexpr float kFrame = 1.0f / 60.0f;  // seconds

std::string DrivingScene() {
  std::string json = R"({"objects": [
    {"name": "GameManager", "components": [{"type": "StaticHelper"}]},
    {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [4000, 1, 4000]}]},
    {"template": "Car", "name": "Player Car", "transform": {"position": [0, 0.3, 0]},
     "components": [{"type": "RewindManager"}]},
    {"name": "Main Camera", "components": [
      {"type": "SmoothFollowCamera", "target": "Player Car", "defaultDistance": [0, 2.5, -6]},
      {"type": "Camera"}, {"type": "AudioListener"}]},
    {"name": "Timer", "components": [{"type": "Text"}, {"type": "GameTimer", "stars": "Stars"}]},
    {"name": "Stars", "components": [{"type": "Text"}]},
    {"name": "Route", "components": [{"type": "WaypointPath",
                                      "waypoints": [[-1500, 0.75, 300], [1500, 0.75, 300]]}]})";
  for (int i = 0; i < kTrafficCars; ++i) {
    json += R"(, {"name": "Traffic )" + std::to_string(i) + R"(", "components": [
      {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
      {"type": "BoxCollider", "size": [1.8, 1.5, 4]},
      {"type": "PathFollower", "path": "Route", "speed": 8, "distance": )" +
            std::to_string(i * 40) + R"(},
      {"type": "RewindManager"}]})";
  }
  json += "]}";
  return json;
}

// Loads the scene, starts the run and drives until every history is full.
RewindManager& StartDriving() {
  Log::SetConsole(false);
  FrameLoop::Reset();
  Time::Reset();
  Scene& scene = SceneManager::LoadSceneFromJson("Game", DrivingScene(), "bench");
  auto* vehicle = scene.FindPath("Player Car")->GetComponent<VehicleController>();
  vehicle->SetThrottle(0.4f);
  vehicle->SetSteer(1);
  EventManager::Trigger("CarMoved");
  for (int i = 0; i < 400; ++i) FrameLoop::RunFrame(kFrame);
  return *scene.FindPath("Player Car")->GetComponent<RewindManager>();
}

void BM_DrivingFrameRecording(benchmark::State& state) {
  RewindManager& car = StartDriving();
  const long before = pl::bench::AllocationCount();
  long frames = 0;
  for (auto _ : state) {
    FrameLoop::RunFrame(kFrame);
    frames++;
  }
  const long allocations = pl::bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["history"] = static_cast<double>(car.history().size());
  state.counters["car_kmh"] = car.GetComponent<VehicleController>()->speed();
  SceneManager::UnloadAll();
}
BENCHMARK(BM_DrivingFrameRecording)->Unit(benchmark::kMicrosecond);

// Frames of a rewind in progress. The frames that raise "Rewind" and hear the last
// "StopRewind" (log lines and event records for 51 objects) are left out of the count.
void BM_DrivingFrameRewinding(benchmark::State& state) {
  RewindManager& car = StartDriving();
  EventManager::Trigger("RestartByCollision");
  EventManager::Trigger("Rewind");
  long allocations = 0;
  long frames = 0;
  for (auto _ : state) {
    if (car.history().size() < 2) {
      state.PauseTiming();
      // Rewound to the end: drive on to refill the history, then rewind again.
      for (int i = 0; i < 20; ++i) FrameLoop::RunFrame(kFrame);
      EventManager::Trigger("CarMoved");
      for (int i = 0; i < 400; ++i) FrameLoop::RunFrame(kFrame);
      EventManager::Trigger("RestartByCollision");
      EventManager::Trigger("Rewind");
      state.ResumeTiming();
    }
    const long before = pl::bench::AllocationCount();
    FrameLoop::RunFrame(kFrame);
    allocations += pl::bench::AllocationCount() - before;
    frames++;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames);
  SceneManager::UnloadAll();
}
BENCHMARK(BM_DrivingFrameRewinding)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pl

BENCHMARK_MAIN();
