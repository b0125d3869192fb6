// The player's vehicle on Bullet's raycast vehicle: the Rigidbody on the same object is the
// chassis, the WheelCollider components on its child objects are the wheels. The game drives it
// through the setters below (its on-screen pedals, buttons and gear lever, or the autopilot);
// with `useKeyboard` the keyboard and gamepad axes of Input drive it as well, and
// VehicleInputSettings decides whether the on-screen wheel or the device tilt adds its steering.
// Read back: `speed` (km/h) for the rules, the steer angle for the indicators, and an
// engine-speed signal with `maxEngineSoundVolume` for the engine sound. Every tuning value is
// content, set per vehicle template.
//
// Inputs combine by taking, per control, the one furthest from rest among the game's setter,
// the steering source of VehicleInputSettings and (with useKeyboard) Input's axis. Keyboard R
// toggles drive and reverse. Braking, or the handbrake, at a crawl holds the vehicle still.
#pragma once

#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/audio/EngineSpeedSource.h"
#include "engine/scene/ComponentRegistry.h"

class btRaycastVehicle;
class btVehicleRaycaster;
class btDiscreteDynamicsWorld;

namespace pl {

class PhysicsWorld;
class Rigidbody;
class WheelCollider;

PL_ENUM(VehicleGear, Drive, Reverse)

class VehicleController : public Component, public EngineSpeedSource {
 public:
  // ---- set in the scene ----
  bool useKeyboard = true;
  float maxEngineSoundVolume = 1.0f;  // 0..1, the engine sound never plays louder
  float maxSpeed = 150;               // km/h, forward top speed the engine pulls to
  float maxReverseSpeed = 20;         // km/h
  float motorForce = 5000;            // N at the driven wheels, all together, from standstill
  float brakeForce = 9000;            // N, all wheels together at full brake
  float handbrakeForce = 6000;        // N, the handbrake wheels together
  float rollingResistance = 0.015f;   // share of the weight that holds a coasting vehicle back
  float engineBraking = 600;          // N at the driven wheels with the throttle released
  float dragArea = 0.7f;              // m², drag coefficient times frontal area
  float maxSteerAngle = 35;           // degrees, at walking pace
  float highSpeedSteerAngle = 8;      // degrees, at maxSpeed
  float steerSpeed = 120;             // degrees per second the wheels turn at most
  float rollInfluence = 0.2f;         // 0 keeps the body level in bends, 1 lets it roll fully
  int gearCount = 5;                  // forward gears of the engine-speed signal
  float holdSpeed = 1.0f;             // km/h, below which brakes hold the vehicle still

  // ---- driving, from the game ----
  // Each holds until set again. Throttle, brake and handbrake 0..1; steer -1 (left)..1 (right).
  void SetThrottle(float amount);
  void SetBrake(float amount);
  void SetHandbrake(float amount);
  void SetSteer(float amount);
  void SetGear(VehicleGear gear) { _gear = gear; }
  VehicleGear gear() const { return _gear; }

  // ---- read back ----
  float speed() const;         // km/h, the body's speed, never negative
  float forwardSpeed() const;  // km/h along the vehicle's nose, negative when rolling backwards
  // 0 at idle .. 1 at the redline: wheel speed through an automatic box of gearCount gears.
  float engineSpeed01() const override { return _engine01; }
  // What the engine sound reads as its ceiling: maxEngineSoundVolume.
  float engineSoundVolumeLimit() const override { return maxEngineSoundVolume; }
  int engineGear() const { return _engineGear; }  // 1..gearCount, or -1 in reverse
  // The current steering, degrees, positive to the right (what a wheel with steerFactor 1 has).
  float steerAngle() const { return _steer; }
  // The wheel furthest forward and, among those, furthest left; nullptr without wheels. Found
  // in the children whether or not this component has woken yet.
  WheelCollider* frontLeftWheel() const;

  ~VehicleController() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

  static void Describe(Fields<VehicleController>& f);

 private:
  friend class PhysicsWorld;
  friend class WheelCollider;

  void WheelsChanged();
  // Called by the world: build from the enabled wheels, drop, and the step's two halves.
  void BuildVehicle(btDiscreteDynamicsWorld& world);
  void DropVehicle();
  void PreStep(float dt);
  void PostStep(float dt);
  bool Drivable() const;  // dynamic and not frozen

  VehicleGear _gear = VehicleGear::Drive;
  float _throttleIn = 0, _brakeIn = 0, _handbrakeIn = 0, _steerIn = 0;
  float _steer = 0;     // degrees
  float _engine01 = 0;  // smoothed
  int _engineGear = 1;

  PhysicsWorld* _world = nullptr;
  Handle<Rigidbody> _body;
  std::vector<WheelCollider*> _wheels;  // in the order of the Bullet wheels
  std::unique_ptr<btVehicleRaycaster> _raycaster;
  std::unique_ptr<btRaycastVehicle> _vehicle;
  bool _warnedNoBody = false;
};

}  // namespace pl
