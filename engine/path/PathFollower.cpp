#include "engine/path/PathFollower.h"

#include <algorithm>

#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace pl {

PL_COMPONENT(PathFollower)

void PathFollower::Describe(Fields<PathFollower>& f) {
  f.Field("path", &PathFollower::path);
  f.Field("speed", &PathFollower::speed);
  f.Field("distance", &PathFollower::distance);
}

void PathFollower::Start() {
  Place();
}

void PathFollower::Update() {
  const WaypointPath* route = path.get();
  if (!route) return;
  distance = std::clamp(distance + speed * Time::deltaTime(), 0.0f, route->Length());
  Place();
}

void PathFollower::Place() {
  if (const WaypointPath* route = path.get()) transform().SetPosition(route->PointAt(distance));
}

}  // namespace pl
