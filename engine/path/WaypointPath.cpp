#include "engine/path/WaypointPath.h"

#include <algorithm>

namespace pl {

PL_COMPONENT(WaypointPath)

float WaypointPath::Length() const {
  float length = 0;
  for (size_t i = 1; i < waypoints.size(); ++i)
    length += glm::distance(waypoints[i - 1], waypoints[i]);
  return length;
}

Vec3 WaypointPath::PointAt(float distance) const {
  if (waypoints.empty()) return Vec3(0);
  float left = std::max(distance, 0.0f);
  for (size_t i = 1; i < waypoints.size(); ++i) {
    const float segment = glm::distance(waypoints[i - 1], waypoints[i]);
    if (left <= segment) {
      return segment > 0 ? glm::mix(waypoints[i - 1], waypoints[i], left / segment) : waypoints[i];
    }
    left -= segment;
  }
  return waypoints.back();
}

}  // namespace pl
