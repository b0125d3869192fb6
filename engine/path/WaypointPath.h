// A route through the level as a polyline of world-space waypoints; path followers (the
// traffic cars) travel along it. Queries walk the segments and allocate nothing.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"

namespace pl {

class WaypointPath : public Component {
 public:
  std::vector<Vec3> waypoints;  // metres, world space, in travel order

  static void Describe(Fields<WaypointPath>& f) { f.Field("waypoints", &WaypointPath::waypoints); }

  // Metres from the first waypoint to the last along the polyline.
  float Length() const;
  // The point `distance` metres along the path, clamped to its ends; the origin for an
  // empty path.
  Vec3 PointAt(float distance) const;
};

}  // namespace pl
