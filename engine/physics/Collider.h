// Base of the collider components (box, sphere, capsule, static mesh): a shape on a scene object
// that the scene's PhysicsWorld holds while the component is enabled and its object active. A
// collider belongs to the nearest enabled Rigidbody on its object or above it and moves with it;
// without one it is static. A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and pushes
// nothing. Game code reads the other side of a contact through this class (its tag, its object).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"

class btCollisionShape;
class btCollisionObject;

namespace pl {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return _isTrigger; }
  void SetTrigger(bool trigger);
  // Offset of the shape from the object's origin, in the object's local space (m).
  const Vec3& center() const { return _center; }
  void SetCenter(const Vec3& center);
  // The rigidbody this collider moves with, or nullptr while static. Resolved by the next
  // physics step after the collider or a rigidbody above it is enabled.
  Rigidbody* attachedRigidbody() const { return _owner; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The Bullet shape at the current size, scaled by `scale` (the object's world scale, made
  // positive). nullptr when there is nothing to collide with (an empty mesh).
  virtual std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) = 0;
  // Whether the shape may move with a dynamic rigidbody (a triangle mesh may not).
  virtual bool CanMove() const { return true; }
  // Subclasses call this when their size changes so the world rebuilds the shape.
  void ShapeChanged();

  template <typename T>
  static void DescribeCollider(Fields<T>& f) {
    f.Field("isTrigger", &Collider::_isTrigger);
    f.Field("center", &Collider::_center);
  }

 private:
  friend class PhysicsWorld;

  bool _isTrigger = false;
  Vec3 _center{0};

  // Kept by PhysicsWorld while registered.
  PhysicsWorld* _world = nullptr;
  Rigidbody* _owner = nullptr;
  std::unique_ptr<btCollisionShape> _shape;
  std::unique_ptr<btCollisionObject> _object;  // its own Bullet object: static or trigger
  Vec3 _shapeScale{0};                         // the scale _shape was built for
  Vec3 _syncedPosition{0};                     // object pose last given to Bullet (world)
  Quat _syncedRotation{1, 0, 0, 0};
  int _childIndex = -1;  // place in the owner's compound shape
  uint32_t _serial = 0;  // changes with every registration, so stale reports are dropped
  bool _needsBuild = false;
};

}  // namespace pl
