// The Bullet world of one scene: gravity -9.81 m/s² along Y, one 0.02 s step per physics step
// of the frame loop. Colliders, rigidbodies and vehicles register here while enabled. Each step
// syncs static and kinematic poses from their transforms, steps Bullet once, writes dynamic
// poses back to the transforms and turns the step's contacts into trigger and collision
// callbacks on both objects. Made on first use by scene().System<PhysicsWorld>(); components
// reach it themselves, game code rarely needs it. A step allocates nothing once a scene runs.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/Scene.h"

class btCollisionObject;

namespace pl {

class Collider;
class Rigidbody;
class SceneObject;
class VehicleController;

// What a ray met first.
struct RaycastHit {
  Vec3 point{0};         // metres, world
  Vec3 normal{0, 1, 0};  // unit, world, facing the ray's start
  float distance = 0;    // metres from the ray's start
  Collider* collider = nullptr;
};

class PhysicsWorld : public SceneSystem {
 public:
  static constexpr float kGravity = -9.81f;  // m/s², along Y
  // Two solid colliders count as touching from this separation down (m), so a resting contact
  // does not flicker between enter and exit.
  static constexpr float kContactDistance = 0.01f;

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  void FixedStep(float dt) override;

  // What the world holds now, for tests and diagnostics.
  int colliderCount() const;
  int rigidbodyCount() const;
  // Collider pairs overlapping or touching after the last step.
  int contactCount() const;

  // The nearest solid collider on the segment from `from` to `to` (metres, world), at the poses
  // of the last physics step; trigger volumes never count, nor does a box the segment starts
  // inside. Colliders on `ignore` and on its descendants are left out (a camera looking at its
  // own vehicle). Allocates nothing.
  bool Raycast(const Vec3& from, const Vec3& to, RaycastHit& hit,
               const SceneObject* ignore = nullptr);

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class VehicleController;

  struct Impl;

  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(Collider& c);
  void AddRigidbody(Rigidbody& rb);
  void RemoveRigidbody(Rigidbody& rb);
  void RigidbodyModeChanged(Rigidbody& rb);   // kinematic switch
  void RigidbodyShapeChanged(Rigidbody& rb);  // centre of mass, mass
  void AddVehicle(VehicleController& v);
  void RemoveVehicle(VehicleController& v);
  void VehicleChanged(VehicleController& v);  // its wheels changed

  // Building Bullet objects for what registered (at the start of a step).
  void Resolve();
  Rigidbody* FindOwner(Collider& c);
  void Build(Collider& c);
  void Unbuild(Collider& c);
  void CreateBody(Rigidbody& rb);
  void RebuildCompound(Rigidbody& rb);
  void AddBodyToWorld(Rigidbody& rb);
  // The step.
  void SyncBeforeStep();
  void SyncAfterStep();
  void CollectContacts();
  void Dispatch();
  void Tell(Collider& self, uint32_t selfSerial, Collider& other, uint32_t otherSerial, int phase,
            bool trigger, const Vec3& point, const Vec3& normal);
  void TellObject(SceneObject& target, Collider& self, uint32_t selfSerial, Collider& other,
                  uint32_t otherSerial, int phase, bool trigger, const Vec3& point,
                  const Vec3& normal);
  bool Live(const Collider* c, uint32_t serial) const;
  static Collider* ColliderOf(const btCollisionObject* o, int childIndex);

  std::unique_ptr<Impl> _impl;
};

}  // namespace pl
