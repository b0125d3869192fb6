/*
 * Turns a radius in metres into a Bullet sphere and reports a shape change only when the radius
 * really changes.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletBridge.h"

namespace pl {

PL_COMPONENT(SphereCollider)

void SphereCollider::SetRadius(float radius) {
  if (_radius == radius) return;
  _radius = radius;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vec3& scale) {
  float s = std::max({scale.x, scale.y, scale.z});
  // The floor keeps the radius positive even when the radius or scale is zero.
  return std::make_unique<btSphereShape>(std::max(std::fabs(_radius) * s, 0.001f));
}

}  // namespace pl
