/*
 * Traffic is made in two stages. Awake seeds the generator and GenerateTraffic makes car 0 of each
 * path, leaving a first-frame callback on it; that callback runs InitPath, which measures the
 * travel time on car 0's tween, makes the remaining cars and gives each a start time. Template
 * picks and gaps draw from the same generator, so changing the order or number of draws changes
 * the traffic a seed produces. _pathFollowers and _startTimes share the indices of _pathList.
 */
#include "game/traffic/TrafficSpawnner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/path/PathFollower.h"
#include "engine/path/WaypointPath.h"
#include "engine/scene/Scene.h"
#include "game/core/FirstFrameCallback.h"

namespace pl {

PL_COMPONENT(TrafficSpawnner)

void TrafficSpawnner::Describe(Fields<TrafficSpawnner>& f) {
  f.Field("_pathList", &TrafficSpawnner::_pathList);
  f.Custom("_traffic", [](TrafficSpawnner& s, const Json& j, LoadContext& ctx) {
    FieldCodec<int>::Read(j, s._traffic, ctx);
    // The check runs after the value is stored, so a negative count ends in a FieldError instead
    // of reaching InitPath.
    if (s._traffic < 0) throw FieldError("expects 0 or more cars, got " + DescribeJson(j));
  });
  f.Field("_templateList", &TrafficSpawnner::_templateList);
  f.Field("_seed", &TrafficSpawnner::_seed);
}

void TrafficSpawnner::Awake() {
  _random.seed(_seed);
  GenerateTraffic();
}

float TrafficSpawnner::Uniform(float max) {
  // Subtracting the minimum and dividing by the full span maps the lowest draw to 0 and the
  // highest to exactly 1. A max of 0 still uses up one draw.
  const double unit = static_cast<double>(_random() - std::mt19937::min()) /
                      static_cast<double>(std::mt19937::max() - std::mt19937::min());
  return static_cast<float>(unit * max);
}

const std::vector<float>& TrafficSpawnner::startTimes(int pathIndex) const {
  // The result is a reference, so an index outside the table needs an empty vector that outlives
  // the call.
  static const std::vector<float> none;
  if (pathIndex < 0 || static_cast<size_t>(pathIndex) >= _startTimes.size()) return none;
  return _startTimes[static_cast<size_t>(pathIndex)];
}

PathFollower* TrafficSpawnner::CreatePathFollower(WaypointPath& path, int index) {
  if (_templateList.empty()) return nullptr;
  // The empty-list check above keeps this modulo from dividing by zero. The draw is spent even if
  // the chosen template is rejected below.
  const auto pick = static_cast<size_t>(_random() % _templateList.size());
  const std::string& name = _templateList[pick].name;
  SceneObject& car = scene().Instantiate(name, &gameObject());
  car.SetName("TrafficItem" + std::to_string(index));
  PathFollower* follower = car.GetComponent<PathFollower>();
  if (!follower || !car.GetComponent<FirstFrameCallback>()) {
    Log::Error(
        "{}: TrafficSpawnner: template \"{}\" needs a PathFollower and a "
        "FirstFrameCallback on its root; no car is made from it",
        gameObject().Path(), name);
    scene().Destroy(car);
    return nullptr;
  }
  follower->SetPath(&path);
  follower->SetStartPoint(0);
  return follower;
}

void TrafficSpawnner::GenerateTraffic() {
  _pathFollowers.clear();
  _startTimes.clear();
  for (size_t i = 0; i < _pathList.size(); ++i) {
    // Both entries are added before anything can fail, so a skipped path keeps an empty slot and
    // later paths keep their index.
    _pathFollowers.emplace_back();
    _startTimes.emplace_back();
    WaypointPath* path = _pathList[i].get();
    if (!path) {
      Log::Error("{}: TrafficSpawnner: _pathList[{}] is empty; that path gets no traffic",
                 gameObject().Path(), i);
      continue;
    }
    PathFollower* first = CreatePathFollower(*path, 0);
    if (!first) continue;
    _pathFollowers[i].emplace_back(first);
    const int pathIndex = static_cast<int>(i);
    // The callback runs later, so it holds a handle rather than a bare pointer and does nothing if
    // the spawner is gone by then.
    Handle<TrafficSpawnner> self(this);
    first->GetComponent<FirstFrameCallback>()->SetStartCallback([self, pathIndex] {
      if (TrafficSpawnner* spawner = self.get()) spawner->InitPath(pathIndex);
    });
  }
}

void TrafficSpawnner::InitPath(int pathIndex) {
  if (pathIndex < 0 || static_cast<size_t>(pathIndex) >= _pathFollowers.size()) return;
  const auto i = static_cast<size_t>(pathIndex);
  if (_pathFollowers[i].empty()) return;
  PathFollower* first = _pathFollowers[i][0].get();
  WaypointPath* path = _pathList[i].get();
  if (!first || !path) return;

  first->tween().ForceInit();
  float duration = first->tween().Duration(true);
  // A follower that drives round without end: the spread shares out one lap.
  if (!std::isfinite(duration)) duration = first->tween().Duration(false);
  // A 20 s path has room for 20 / 1.5 = 13 cars, which the default _traffic cuts to 12. The 1e6
  // cap keeps a huge quotient within the range of int.
  const int fit = static_cast<int>(std::min(duration / _vehicleSize, 1e6f));
  const int count = std::min(fit, _traffic);

  for (int k = 1; k < count; ++k) {
    if (PathFollower* f = CreatePathFollower(*path, k)) _pathFollowers[i].emplace_back(f);
  }

  // Spare travel time shared out at random between neighbours; with fewer than two cars there
  // is no gap to share it over.
  const int cars = static_cast<int>(_pathFollowers[i].size());
  // For 20 s and 12 cars this is (20 - 18) / 11, about 0.18 s, so gaps run from 1.5 to 1.68 s.
  // Even with the largest gaps the last car starts at 18.5 s, one _vehicleSize before the end.
  const float spare = cars > 1
                          ? std::max(0.0f, (duration - _vehicleSize * static_cast<float>(cars)) /
                                               static_cast<float>(cars - 1))
                          : 0.0f;
  std::vector<float>& starts = _startTimes[i];
  starts.clear();
  float t = 0;
  for (int k = 0; k < cars; ++k) {
    PathFollower* f = _pathFollowers[i][static_cast<size_t>(k)].get();
    starts.push_back(t);
    if (f) {
      // Car 0 is placed at once because its tween was initialised above; the others are new and
      // wait for their own first-frame callback.
      if (k == 0) {
        f->GotoTime(t);
        f->Resume();
      } else {
        Handle<PathFollower> car(f);
        const float at = t;
        f->GetComponent<FirstFrameCallback>()->SetStartCallback([car, at] {
          if (PathFollower* follower = car.get()) {
            follower->tween().ForceInit();
            follower->GotoTime(at);
            follower->Resume();
          }
        });
      }
    }
    if (k + 1 < cars) t += _vehicleSize + Uniform(spare);
  }
}

}  // namespace pl
