// A body moved by the physics world: dynamic (forces, gravity, contacts move it and it writes
// its pose to the transform after each step) or kinematic (the game moves the transform, e.g.
// a path follower or a rewind, and the body follows, pushing dynamic bodies it meets). The
// colliders on its object and below it belong to it. The game freezes and releases vehicles
// through the constraints and switches a rewinding car to kinematic and back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"

class btRigidBody;
class btCompoundShape;

namespace pl {

class Collider;
class PhysicsWorld;

// Axes locked against movement, in world space. Combine with |; scene files give one name or an
// array of names ("FreezeAll", ["FreezePositionY", "FreezeRotationX", "FreezeRotationZ"]).
enum class RigidbodyConstraints : uint8_t {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePositionZ = 4,
  FreezeRotationX = 8,
  FreezeRotationY = 16,
  FreezeRotationZ = 32,
  FreezePosition = 7,
  FreezeRotation = 56,
  FreezeAll = 63,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasAll(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flags)) == static_cast<uint8_t>(flags);
}

template <>
struct FieldCodec<RigidbodyConstraints> {
  static void Read(const Json& j, RigidbodyConstraints& out, LoadContext&);
};

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass() const { return _mass; }  // kg
  void SetMass(float kg);
  bool isKinematic() const { return _isKinematic; }
  // Kinematic: moved only through its transform, deaf to forces and pushes; switching back to
  // dynamic starts it at rest from where the transform is.
  void SetKinematic(bool kinematic);
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool on);
  RigidbodyConstraints constraints() const { return _constraints; }
  // Locking an axis also stops the motion along it; FreezeAll stops the body dead.
  void SetConstraints(RigidbodyConstraints constraints);
  // Where the mass sits, in the object's local space (m).
  const Vec3& centerOfMass() const { return _centerOfMass; }
  void SetCenterOfMass(const Vec3& local);

  // Where the physics body's origin sits in the object's local space (m): the centre of mass,
  // or the collider's centre for a kinematic body with one collider on its own object.
  const Vec3& bodyOffset() const { return _bodyOffset; }

  // World velocities: m/s and degrees per second about each world axis.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& metresPerSecond);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& degreesPerSecond);
  // Velocity of the body at a world point (m/s), spin included.
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  // Forces act over the next physics step (N); impulses change the velocity at once (N·s).
  void AddForce(const Vec3& newtons);
  void AddForceAtPosition(const Vec3& newtons, const Vec3& worldPoint);
  void AddImpulse(const Vec3& newtonSeconds);

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(Fields<Rigidbody>& f) {
    f.Field("mass", &Rigidbody::_mass);
    f.Field("isKinematic", &Rigidbody::_isKinematic);
    f.Field("useGravity", &Rigidbody::_useGravity);
    f.Field("constraints", &Rigidbody::_constraints);
    f.Field("centerOfMass", &Rigidbody::_centerOfMass);
    f.Field("drag", &Rigidbody::_drag);
    f.Field("angularDrag", &Rigidbody::_angularDrag);
    f.Range("mass", 0, 1e6);
    f.Range("drag", 0, 1e4);
    f.Range("angularDrag", 0, 1e4);
    f.Field("velocity", &Rigidbody::_velocity);
  }

 private:
  friend class PhysicsWorld;
  friend class VehicleController;

  void ApplySettings();  // copies mass, gravity, damping and constraints onto _body

  float _mass = 1;  // kg
  bool _isKinematic = false;
  bool _useGravity = true;
  RigidbodyConstraints _constraints = RigidbodyConstraints::None;
  Vec3 _centerOfMass{0};       // m, local
  float _drag = 0;             // linear damping, fraction of velocity lost per second (0..1)
  float _angularDrag = 0.05f;  // the same for spin
  Vec3 _velocity{0};           // m/s; the start velocity, then what the body had when it left
  Vec3 _angularVelocity{0};    // degrees per second

  // Kept by PhysicsWorld while registered.
  PhysicsWorld* _world = nullptr;
  std::unique_ptr<btRigidBody> _body;
  std::unique_ptr<btCompoundShape> _compound;  // null when the body uses its one collider's shape
  Vec3 _bodyOffset{0};
  std::vector<Collider*> _solids;  // the compound's children, in order
  Vec3 _readPosition{0};           // pose the transform read back after the last write
  Quat _readRotation{1, 0, 0, 0};
  Vec3 _stepPosition{0};  // the object's world pose at the start of this step
  Quat _stepRotation{1, 0, 0, 0};
  Vec3 _stepScale{1};
  bool _poseWritten = false;
  bool _compoundDirty = false;
  bool _hasChildSolids = false;  // some solid sits on an object below this one
};

}  // namespace pl
