// One wheel of a VehicleController, on a child object of the vehicle. The object's position is
// where the suspension is mounted; unloaded, the wheel centre hangs `suspensionDistance` below
// it. The tuning is read when the vehicle is built (on enable). While driving it reports its
// live steer angle (the game's indicator logic reads the front-left one), spin and ground
// contact, and places the optional `visual` object at the wheel's pose after every step.
#pragma once

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"

namespace pl {

class VehicleController;

class WheelCollider : public Component {
 public:
  float radius = 0.35f;             // m
  float suspensionDistance = 0.3f;  // m, length of the unloaded spring
  float springFrequency = 1.6f;     // Hz, bounce of the loaded suspension
  float dampingRatio = 0.45f;       // 1 damps the bounce critically
  float friction = 1.0f;            // tyre grip, as a friction coefficient against the road
  // Share of the vehicle's steering: 1 steers with it, -1 against it (rear-wheel steering),
  // 0 not at all.
  float steerFactor = 0;
  bool motor = false;      // driven by the engine
  bool handbrake = false;  // held by the handbrake
  Handle<SceneObject> visual;

  float steerAngle() const { return _steerAngle; }  // degrees, positive to the right
  float rpm() const { return _rpm; }                // positive rolling forward
  bool isGrounded() const { return _grounded; }
  // Wheel centre and orientation in the world, spin, steering and suspension travel included.
  const Vec3& worldPosition() const { return _worldPosition; }
  const Quat& worldRotation() const { return _worldRotation; }

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(Fields<WheelCollider>& f) {
    f.Field("radius", &WheelCollider::radius);
    f.Field("suspensionDistance", &WheelCollider::suspensionDistance);
    f.Field("springFrequency", &WheelCollider::springFrequency);
    f.Field("dampingRatio", &WheelCollider::dampingRatio);
    f.Field("friction", &WheelCollider::friction);
    f.Field("steerFactor", &WheelCollider::steerFactor);
    f.Field("motor", &WheelCollider::motor);
    f.Field("handbrake", &WheelCollider::handbrake);
    f.Field("visual", &WheelCollider::visual);
  }

 private:
  friend class VehicleController;

  // Commands for the next step, set by the vehicle.
  float _engineForce = 0;  // N along the wheel's forward
  float _brakeForce = 0;   // N, most the brake may hold back
  // State after the last step.
  float _steerAngle = 0;
  float _rpm = 0;
  bool _grounded = false;
  Vec3 _worldPosition{0};
  Quat _worldRotation{1, 0, 0, 0};
};

}  // namespace pl
