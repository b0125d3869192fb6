// Fills the level's traffic paths with cars, once, when the level wakes: the first car of each
// path is made at once and, before its first frame (when its movement tween can tell how long
// a lap takes), the rest of the path's cars follow, spread at random gaps of at least
// _vehicleSize seconds of travel. The spawner's object becomes the parent of every car. Cars
// are never destroyed or recycled here; they drive as their templates' followers dictate.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class PathFollower;
class WaypointPath;

class TrafficSpawnner : public Component {
 public:
  // Least gap between consecutive cars on a path, in seconds of path travel time.
  static constexpr float _vehicleSize = 1.5f;

  std::vector<Handle<WaypointPath>> _pathList;  // the paths to fill, in order
  int _traffic = 12;                            // most cars per path
  std::vector<TemplateRef> _templateList;       // the car templates to choose from
  uint32_t _seed = 1;  // seeds the template choice and the gaps, so a run repeats exactly
  // Per path (same index as _pathList), the followers of its cars in creation order.
  std::vector<std::vector<Handle<PathFollower>>> _pathFollowers;

  static void Describe(Fields<TrafficSpawnner>& f);

  void GenerateTraffic();
  // Spreads the cars of path `pathIndex`; runs before its first car's first frame.
  void InitPath(int pathIndex);
  // Makes car `index` of `path` and returns its follower; nullptr without templates.
  PathFollower* CreatePathFollower(WaypointPath& path, int index);

  // The start time each car of path `pathIndex` was given, seconds into its tween (filled by
  // InitPath; the later cars take theirs before their own first frame).
  const std::vector<float>& startTimes(int pathIndex) const;

  void Awake() override;

 private:
  float Uniform(float max);  // max × a draw from 0 to 1, both ends possible

  std::mt19937 _random;
  std::vector<std::vector<float>> _startTimes;
};

}  // namespace pl
