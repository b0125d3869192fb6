#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace pl {

PL_COMPONENT(Collider)

// The world has let go of every Bullet object by now (OnDisable runs before destruction).
Collider::~Collider() = default;

void Collider::OnEnable() {
  scene().System<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
  if (_world) _world->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (_isTrigger == trigger) return;
  _isTrigger = trigger;
  ShapeChanged();
}

void Collider::SetCenter(const Vec3& center) {
  if (_center == center) return;
  _center = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (_world) _world->ColliderChanged(*this);
}

}  // namespace pl
