#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include "engine/physics/BulletBridge.h"

namespace pl {

PL_COMPONENT(BoxCollider)

void BoxCollider::SetSize(const Vec3& size) {
  if (_size == size) return;
  _size = size;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& scale) {
  // A flat box (a road slab, a thin marker) still needs some thickness to collide.
  Vec3 half = glm::max(glm::abs(_size) * scale * 0.5f, Vec3(0.001f));
  return std::make_unique<btBoxShape>(physics::ToBt(half));
}

}  // namespace pl
