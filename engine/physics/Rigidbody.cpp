/*
 * Stores a body's settings and velocities and copies them onto its Bullet body whenever one
 * exists. Enabling registers the component with the scene's PhysicsWorld. Setters write the field
 * first, so a value given without a body is kept. Mass, gravity and constraints reach Bullet
 * through ApplySettings, while a kinematic switch or a moved centre of mass is handed to the
 * world.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/physics/BulletBridge.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace pl {

PL_COMPONENT(Rigidbody)

namespace {

struct ConstraintName {
  const char* name;
  RigidbodyConstraints value;
};
constexpr ConstraintName kConstraintNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

// Matches whole names, case included. A non-string or unknown name throws a FieldError that lists
// every accepted name.
RigidbodyConstraints ConstraintFromName(const Json& j) {
  if (j.is_string()) {
    for (const auto& n : kConstraintNames) {
      if (j.get<std::string>() == n.name) return n.value;
    }
  }
  std::string names;
  for (const auto& n : kConstraintNames) names += (names.empty() ? "" : ", ") + std::string(n.name);
  throw FieldError("expects one of " + names + " or an array of them, got " + DescribeJson(j));
}

float FreeFactor(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return HasAll(set, flag) ? 0.f : 1.f;
}

}  // namespace

void FieldCodec<RigidbodyConstraints>::Read(const Json& j, RigidbodyConstraints& out,
                                            LoadContext&) {
  if (!j.is_array()) {
    out = ConstraintFromName(j);
    return;
  }
  // Flags are OR-ed, so FreezePositionY with FreezeRotationX gives 2 | 8 = 10, and an empty array
  // gives None. A bad name throws before out is written.
  RigidbodyConstraints all = RigidbodyConstraints::None;
  for (const Json& e : j) all = all | ConstraintFromName(e);
  out = all;
}

Rigidbody::~Rigidbody() {
  if (_world) _world->RemoveRigidbody(*this);
}

void Rigidbody::OnEnable() {
  scene().System<PhysicsWorld>().AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
  if (_world) _world->RemoveRigidbody(*this);
}

void Rigidbody::ApplySettings() {
  if (!_body) return;
  btRigidBody& b = *_body;
  int flags = b.getCollisionFlags();
  if (_isKinematic) {
    // Bullet takes mass 0 as immovable and sets its static flag; writing the flags read beforehand
    // then replaces that with the kinematic one.
    b.setMassProps(0, btVector3(0, 0, 0));
    b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    btVector3 inertia(0, 0, 0);
    // A mass of 0 would make the body static in Bullet, so it becomes 0.0001 kg here; _mass keeps
    // the value given.
    float mass = std::max(_mass, 1e-4f);
    const btCollisionShape* shape = b.getCollisionShape();
    // An empty compound leaves the inertia at zero, which Bullet treats as an axis that torque
    // cannot turn.
    if (shape && !(_compound && _compound->getNumChildShapes() == 0))
      shape->calculateLocalInertia(mass, inertia);
    b.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setMassProps(mass, inertia);
  }
  // The flag matters besides setGravity: without it Bullet gives a dynamic body the world's
  // gravity when it is added to the world.
  if (_useGravity && !_isKinematic) {
    b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, PhysicsWorld::kGravity, 0));
  } else {
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, 0, 0));
  }
  // Fields accept drag up to 10000 but Bullet damping is a 0 to 1 fraction, so a drag of 5 acts as
  // 1.
  b.setDamping(std::clamp(_drag, 0.f, 1.f), std::clamp(_angularDrag, 0.f, 1.f));
  using C = RigidbodyConstraints;
  b.setLinearFactor(btVector3(FreeFactor(_constraints, C::FreezePositionX),
                              FreeFactor(_constraints, C::FreezePositionY),
                              FreeFactor(_constraints, C::FreezePositionZ)));
  b.setAngularFactor(btVector3(FreeFactor(_constraints, C::FreezeRotationX),
                               FreeFactor(_constraints, C::FreezeRotationY),
                               FreeFactor(_constraints, C::FreezeRotationZ)));
  b.updateInertiaTensor();
}

void Rigidbody::SetMass(float kg) {
  if (_mass == kg) return;
  _mass = kg;
  ApplySettings();
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (_isKinematic == kinematic) return;
  _isKinematic = kinematic;
  // Cleared before the world hears of the switch, so no motion from the old mode remains stored.
  _velocity = Vec3(0);
  _angularVelocity = Vec3(0);
  if (_world) _world->RigidbodyModeChanged(*this);
}

void Rigidbody::SetUseGravity(bool on) {
  if (_useGravity == on) return;
  _useGravity = on;
  ApplySettings();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  _constraints = constraints;
  ApplySettings();
  // A locked axis also loses the motion it had.
  using C = RigidbodyConstraints;
  // With FreezePositionY the factors are (1, 0, 1), so a velocity of (3, -2, 5) becomes (3, 0, 5).
  // Bullet's own factors scale only later forces and impulses, not existing motion.
  Vec3 lin(FreeFactor(constraints, C::FreezePositionX), FreeFactor(constraints, C::FreezePositionY),
           FreeFactor(constraints, C::FreezePositionZ));
  Vec3 ang(FreeFactor(constraints, C::FreezeRotationX), FreeFactor(constraints, C::FreezeRotationY),
           FreeFactor(constraints, C::FreezeRotationZ));
  SetVelocity(velocity() * lin);
  SetAngularVelocity(angularVelocity() * ang);
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
  if (_centerOfMass == local) return;
  _centerOfMass = local;
  if (_world) _world->RigidbodyShapeChanged(*this);
}

// Bullet's value wins while a body exists, because steps change it there.
Vec3 Rigidbody::velocity() const {
  return _body ? physics::ToVec3(_body->getLinearVelocity()) : _velocity;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  _velocity = v;
  // A kinematic body is left alone, so velocity() goes on returning Bullet's value instead of v.
  if (_body && !_isKinematic) _body->setLinearVelocity(physics::ToBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
  // Bullet works in radians: pi rad/s reads as 180 here.
  return _body ? physics::ToVec3(_body->getAngularVelocity()) * math::kRad2Deg : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& degreesPerSecond) {
  _angularVelocity = degreesPerSecond;
  if (_body && !_isKinematic)
    _body->setAngularVelocity(physics::ToBt(degreesPerSecond * math::kDeg2Rad));
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
  if (!_body) return _velocity;
  // Bullet wants the offset from the centre of mass along world axes, and adds spin cross offset
  // to the linear velocity. Without a body the stored spin is ignored.
  btVector3 rel = physics::ToBt(worldPoint) - _body->getCenterOfMassPosition();
  return physics::ToVec3(_body->getVelocityInLocalPoint(rel));
}

void Rigidbody::AddForce(const Vec3& newtons) {
  // Without a dynamic body the force is dropped, not kept for later.
  if (_body && !_isKinematic) _body->applyCentralForce(physics::ToBt(newtons));
}

void Rigidbody::AddForceAtPosition(const Vec3& newtons, const Vec3& worldPoint) {
  if (!_body || _isKinematic) return;
  _body->applyForce(physics::ToBt(newtons),
                    physics::ToBt(worldPoint) - _body->getCenterOfMassPosition());
}

void Rigidbody::AddImpulse(const Vec3& newtonSeconds) {
  // The velocity changes by impulse over mass on unlocked axes: 500 N·s on 1000 kg adds 0.5 m/s.
  if (_body && !_isKinematic) _body->applyCentralImpulse(physics::ToBt(newtonSeconds));
}

}  // namespace pl
