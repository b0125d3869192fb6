// Internal to engine/physics: conversions between our maths and Bullet's, the world-pose walk
// the pose sync uses, and the broadphase groups that decide which kinds of collider meet.
// Only physics .cpp files include this; nothing outside engine/physics sees Bullet.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/Math.h"
#include "engine/scene/SceneObject.h"

namespace pl::physics {

inline btVector3 ToBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline btTransform ToBt(const Vec3& p, const Quat& q) {
  return btTransform(ToBt(q), ToBt(p));
}
inline Vec3 ToVec3(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline Quat ToQuat(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

// Position, rotation and scale of an object in the world (or relative to an ancestor),
// composed from local values without building matrices: the pose sync reads every collider's
// pose each step, so this has to be cheap.
struct Pose {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1};

  bool operator==(const Pose& o) const {
    return position == o.position && rotation == o.rotation && scale == o.scale;
  }
  Vec3 Apply(const Vec3& p) const { return position + rotation * (scale * p); }
};

// Pose of `o` relative to `ancestor` (nullptr: the world; `o` itself: identity). `ancestor`
// must be `o`, above it, or null.
inline Pose PoseOf(const SceneObject& o, const SceneObject* ancestor = nullptr) {
  if (&o == ancestor) return Pose{};
  const Transform& t = o.transform();
  Pose p{t.localPosition(), t.localRotation(), t.localScale()};
  for (const SceneObject* up = o.parent(); up && up != ancestor; up = up->parent()) {
    const Transform& u = up->transform();
    p.position = u.localPosition() + u.localRotation() * (u.localScale() * p.position);
    p.rotation = u.localRotation() * p.rotation;
    p.scale = u.localScale() * p.scale;
  }
  p.rotation = glm::normalize(p.rotation);
  return p;
}

// Broadphase groups. Solid dynamic bodies meet everything; static solids meet dynamic bodies
// and the triggers carried by rigidbodies; kinematic solids meet dynamic bodies and triggers.
// Two objects without a rigidbody never meet, nor do two kinematic bodies.
enum Group : int {
  kDynamic = 1,
  kStatic = 2,
  kKinematic = 4,
  kBodyTrigger = 16,    // a trigger that belongs to a rigidbody
  kStaticTrigger = 64,  // a trigger on an object without a rigidbody
};
inline constexpr int kDynamicMask = kDynamic | kStatic | kKinematic | kBodyTrigger | kStaticTrigger;
inline constexpr int kStaticMask = kDynamic | kBodyTrigger;
inline constexpr int kKinematicMask = kDynamic | kBodyTrigger | kStaticTrigger;
inline constexpr int kBodyTriggerMask = kDynamicMask;
inline constexpr int kStaticTriggerMask = kDynamic | kKinematic | kBodyTrigger;
// What the wheels of a vehicle stand on: solid things only.
inline constexpr int kWheelRayMask = kDynamic | kStatic | kKinematic;

// What a Bullet object's user index says its user pointer is.
enum ObjectKind : int { kNone = 0, kColliderObject = 1, kRigidbodyObject = 2 };

}  // namespace pl::physics
