// Moves its object along a WaypointPath at a travel speed that callers change at any time: the
// traffic cars drive their routes with it, and the rewind runs them backwards with a negative
// speed. It places the object's position each frame and stops at either end of the path.
#pragma once

#include "engine/path/WaypointPath.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class PathFollower : public Component {
 public:
  Handle<WaypointPath> path;
  float speed = 0;     // metres per second of game time along the path; negative goes back
  float distance = 0;  // metres travelled from the path's first waypoint

  static void Describe(Fields<PathFollower>& f);

  void SetSpeed(float metresPerSecond) { speed = metresPerSecond; }

  void Start() override;
  void Update() override;

 private:
  void Place();
};

}  // namespace pl
