// A route through the level: waypoints in the path object's local space, open or closed, joined
// by a smooth curve (centripetal Catmull-Rom) or by straight lines. The curve is sampled once
// into an arc-length table in world space, where the path's object is at that moment (the
// first query, or Rebuild() after moving the object or changing the waypoints), so a point
// `distance` metres along it is found by a binary search: a path follower moving at v metres
// per second covers v metres of road, on bends too. The traffic cars and the course builder's
// path props are made of these. Queries allocate nothing once the table is built.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"

namespace pl {

class WaypointPath : public Component {
 public:
  std::vector<Vec3> waypoints;  // metres, the path object's local space, in travel order
  bool closed = false;          // the last waypoint leads back to the first
  bool smooth = true;           // a curve through the waypoints; false: straight segments
  int samplesPerSegment = 12;   // curve samples between two waypoints (1 to 256)

  static void Describe(Fields<WaypointPath>& f);

  // Metres along the whole route (the closing segment included when closed).
  float Length() const;
  // The world point `distance` metres along the path: clamped to the ends of an open path,
  // wrapped round a closed one. The object's origin for a path without waypoints.
  Vec3 PointAt(float distance) const;
  // The world direction of travel there (unit length; +Z for a path without length).
  Vec3 DirectionAt(float distance) const;
  // Both at once (one search).
  void PoseAt(float distance, Vec3& point, Vec3& direction) const;
  // Metres from the first waypoint to waypoint `index` (clamped to the waypoints).
  float DistanceAtWaypoint(int index) const;

  // Builds the arc-length table again after changing the waypoints or settings from code.
  void Rebuild();

 private:
  void EnsureBuilt() const;
  Vec3 SampledPointAt(float distance, size_t* sampleOut = nullptr) const;
  Vec3 SampledDirection(size_t sample) const;
  float Wrap(float distance) const;

  // Built on demand from the settings above.
  mutable bool _built = false;
  mutable std::vector<Vec3> _samples;         // world points along the curve
  mutable std::vector<float> _lengths;        // metres from the start to each sample (world)
  mutable std::vector<float> _waypointStart;  // metres from the start to each waypoint
};

}  // namespace pl
