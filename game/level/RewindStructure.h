// One recorded pose of a rewinding object: where it was and how it was turned at one physics
// step. RewindManager records one per step and plays them back newest first.
#pragma once

#include "engine/Math.h"

namespace pl {

struct RewindStructure {
  Vec3 Position{0};           // metres, world space
  Quat Rotation{1, 0, 0, 0};  // world space
  // Seconds into the path follower's movement of a path-driven object (traffic), else 0.
  float PathTime = 0;

  RewindStructure() = default;
  RewindStructure(const Vec3& position, const Quat& rotation, float pathTime = 0)
      : Position(position), Rotation(rotation), PathTime(pathTime) {}
};

}  // namespace pl
