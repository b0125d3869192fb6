/*
 * Bakes the object's scale into a Bullet capsule. A setter with a new value reports it through
 * ShapeChanged, which marks the shape for a rebuild at the world's next resolve.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletBridge.h"

namespace pl {

PL_COMPONENT(CapsuleCollider)

void CapsuleCollider::SetRadius(float radius) {
  if (_radius == radius) return;
  _radius = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (_height == height) return;
  _height = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
  if (_direction == direction) return;
  _direction = direction;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vec3& scale) {
  int axis = static_cast<int>(_direction);
  float along = scale[axis];
  // Round caps cannot follow an uneven scale, so the larger cross axis wins. Along Y with scale
  // (1, 2, 3), along is 2 and across 3: the default radius 0.5 and height 2 give r 1.5 and a
  // straight part of 1.
  float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  float r = std::max(std::fabs(_radius) * across, 0.001f);
  // Bullet measures the straight part only; a height shorter than both caps is a sphere.
  float straight = std::max(std::fabs(_height) * along - 2 * r, 0.0f);
  switch (_direction) {
    case CapsuleDirection::X:
      return std::make_unique<btCapsuleShapeX>(r, straight);
    case CapsuleDirection::Z:
      return std::make_unique<btCapsuleShapeZ>(r, straight);
    case CapsuleDirection::Y:
      break;
  }
  return std::make_unique<btCapsuleShape>(r, straight);
}

}  // namespace pl
