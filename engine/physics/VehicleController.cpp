/*
 * Turns player input into forces on a Bullet raycast vehicle and reads the result back.
 * BuildVehicle collects the enabled wheels, and their index in _wheels is also their index in
 * Bullet. On each fixed step FixedUpdate works out engine force, brake force and steer angle per
 * wheel, PreStep hands them to Bullet, and PostStep stores contact, spin and pose on the wheels.
 * That contact flag feeds the next FixedUpdate, so the standstill hold works from the state after
 * the last step. Without a built vehicle these three do nothing.
 */
#include "engine/physics/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
#include "engine/log/Log.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SolidRay.h"
#include "engine/physics/VehicleInputSettings.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace pl {

PL_COMPONENT(VehicleController)

void VehicleController::Describe(Fields<VehicleController>& f) {
  f.Field("useKeyboard", &VehicleController::useKeyboard);
  f.Field("maxEngineSoundVolume", &VehicleController::maxEngineSoundVolume);
  f.Field("maxSpeed", &VehicleController::maxSpeed);
  f.Field("maxReverseSpeed", &VehicleController::maxReverseSpeed);
  f.Field("motorForce", &VehicleController::motorForce);
  f.Field("brakeForce", &VehicleController::brakeForce);
  f.Field("handbrakeForce", &VehicleController::handbrakeForce);
  f.Field("rollingResistance", &VehicleController::rollingResistance);
  f.Field("engineBraking", &VehicleController::engineBraking);
  f.Field("dragArea", &VehicleController::dragArea);
  f.Field("maxSteerAngle", &VehicleController::maxSteerAngle);
  f.Field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle);
  f.Field("steerSpeed", &VehicleController::steerSpeed);
  f.Field("rollInfluence", &VehicleController::rollInfluence);
  f.Field("gearCount", &VehicleController::gearCount);
  f.Field("holdSpeed", &VehicleController::holdSpeed);
  f.Field("gear", &VehicleController::_gear);
}

namespace {

constexpr float kKmh = 3.6f;         // km/h per m/s
constexpr float kAirDensity = 1.2f;  // kg/m³
constexpr float kIdle = 0.01f;       // an input below this counts as released

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

float Towards(float current, float target, float maxDelta) {
  // Landing exactly on the target avoids overshoot and jitter: from 0 towards 10 with a step of
  // 2.4 gives 2.4, and from 9 it gives 10.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// The one of two inputs further from rest.
float Furthest(float a, float b) {
  // On a tie the first input wins: 0.5 against -0.5 stays 0.5.
  return std::fabs(b) > std::fabs(a) ? b : a;
}

// Wheels stand on solid things only: never on a trigger volume, never on their own chassis.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btCollisionWorld& world, const btCollisionObject* chassis)
      : _world(world), _chassis(chassis) {}

  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    physics::SolidRay ray(from, to, _chassis);
    // The broadphase only offers objects whose bounding boxes the ray may cross; SolidRay decides
    // what counts as a hit, so it is given the chassis to leave out.
    _world.getBroadphase()->rayTest(from, to, ray);
    if (!ray.object) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, ray.fraction);
    result.m_hitNormalInWorld = ray.normal.normalized();
    // Bullet derives the spring length from this fraction. With a 0.3 m spring and a 0.35 m wheel
    // the ray is 0.65 m long, so 0.8 means ground at 0.52 m and a spring of 0.17 m.
    result.m_distFraction = ray.fraction;
    return const_cast<btCollisionObject*>(ray.object);
  }

 private:
  btCollisionWorld& _world;
  const btCollisionObject* _chassis;
};

}  // namespace

VehicleController::~VehicleController() {
  // OnDisable clears _world, so this only acts on a vehicle destroyed while still registered.
  if (_world) _world->RemoveVehicle(*this);
}

void VehicleController::OnEnable() {
  _world = &scene().System<PhysicsWorld>();
  _world->AddVehicle(*this);
}

void VehicleController::OnDisable() {
  if (_world) _world->RemoveVehicle(*this);
  _world = nullptr;
}

void VehicleController::WheelsChanged() {
  // A wheel that wakes before the vehicle finds no world here and needs no rebuild, since
  // BuildVehicle gathers the wheels itself.
  if (_world) _world->VehicleChanged(*this);
}

void VehicleController::SetThrottle(float amount) {
  _throttleIn = Clamp01(amount);
}
void VehicleController::SetBrake(float amount) {
  _brakeIn = Clamp01(amount);
}
void VehicleController::SetHandbrake(float amount) {
  _handbrakeIn = Clamp01(amount);
}
void VehicleController::SetSteer(float amount) {
  _steerIn = std::clamp(amount, -1.0f, 1.0f);
}

float VehicleController::speed() const {
  // _body is only set by BuildVehicle, so before that the body is looked up on the object. Without
  // one the speed reads 0.
  const Rigidbody* rb = _body ? _body.get() : GetComponent<Rigidbody>();
  return rb ? glm::length(rb->velocity()) * kKmh : 0.0f;
}

float VehicleController::forwardSpeed() const {
  const Rigidbody* rb = _body ? _body.get() : GetComponent<Rigidbody>();
  return rb ? glm::dot(rb->velocity(), transform().forward()) * kKmh : 0.0f;
}

WheelCollider* VehicleController::frontLeftWheel() const {
  std::vector<WheelCollider*> wheels;
  gameObject().GetComponentsInChildren<WheelCollider>(wheels, true);
  WheelCollider* best = nullptr;
  Vec3 bestPos{0};
  for (WheelCollider* w : wheels) {
    // Positions are relative to the vehicle, so its place and heading in the world play no part.
    // With wheels at z 1.30, x 0.7 and z 1.28, x -0.7, the second wins: the z gap is within 0.05
    // and it lies further left.
    Vec3 p = physics::PoseOf(w->gameObject(), &gameObject()).position;
    // Front first (with a little slack for axles that are not quite square), then left.
    if (!best || p.z > bestPos.z + 0.05f ||
        (std::fabs(p.z - bestPos.z) <= 0.05f && p.x < bestPos.x)) {
      best = w;
      bestPos = p;
    }
  }
  return best;
}

bool VehicleController::Drivable() const {
  return _vehicle && _body && !_body->isKinematic() &&
         _body->constraints() != RigidbodyConstraints::FreezeAll;
}

// ---- building ------------------------------------------------------------------------------

void VehicleController::BuildVehicle(btDiscreteDynamicsWorld& world) {
  // Starting from nothing means each early return below leaves no vehicle, and the step methods
  // then do nothing.
  DropVehicle();
  _body = GetComponent<Rigidbody>();
  if (!_body) {
    if (!_warnedNoBody)
      Log::Error("VehicleController on \"{}\" needs a Rigidbody on the same object",
                 gameObject().Path());
    // The flag is never cleared, so repeated rebuilds log the missing body once per component.
    _warnedNoBody = true;
    return;
  }
  btRigidBody* chassis = _body->_body.get();
  if (!chassis || !chassis->isInWorld()) return;
  std::vector<WheelCollider*> found;
  gameObject().GetComponentsInChildren<WheelCollider>(found);
  for (WheelCollider* w : found) {
    // The wheel must also find this vehicle from its own side, so a vehicle nested below this one
    // keeps its own wheels.
    if (w->isActiveAndEnabled() && w->GetComponentInParent<VehicleController>() == this)
      _wheels.push_back(w);
  }
  if (_wheels.empty()) return;

  _raycaster = std::make_unique<WheelRaycaster>(world, chassis);
  btRaycastVehicle::btVehicleTuning tuning;
  // The Bullet vehicle keeps a plain pointer to the raycaster, which therefore has to outlive it.
  _vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, _raycaster.get());
  // Axis indices for right, up and forward: x, y and z.
  _vehicle->setCoordinateSystem(0, 1, 2);

  const float n = static_cast<float>(_wheels.size());
  const float mass = std::max(_body->mass(), 1e-3f);
  const Vec3 rootScale = physics::PoseOf(gameObject()).scale;
  for (WheelCollider* w : _wheels) {
    Vec3 local = physics::PoseOf(w->gameObject(), &gameObject()).position;
    // Bullet measures the mount from the chassis body's origin. The offset comes off before
    // scaling: local z 1.5, offset 0.1 and scale 2 give 2.8.
    Vec3 mount = rootScale * (local - _body->_bodyOffset);
    // The suspension points down and the axle along -x. Up crossed with that axle gives +z, so a
    // positive engine force pushes the vehicle forward; an axle along +x would reverse it.
    btWheelInfo& info =
        _vehicle->addWheel(physics::ToBt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                           w->suspensionDistance, w->radius, tuning, w->steerFactor > 0);
    // Bullet's spring and damper work per kilogram of chassis; each wheel carries 1/n of it.
    const float omega = 2 * math::kPi * w->springFrequency;
    // At 1.6 Hz omega is about 10.05, so with four wheels the stiffness is 101 / 4, about 25.3,
    // and with a damping ratio of 0.45 the damping is about 2.26.
    info.m_suspensionStiffness = omega * omega / n;
    info.m_wheelsDampingCompression = 2 * w->dampingRatio * omega / n;
    info.m_wheelsDampingRelaxation = info.m_wheelsDampingCompression;
    // Bullet takes this one in centimetres: 0.3 m becomes 30.
    info.m_maxSuspensionTravelCm = w->suspensionDistance * 100;
    // Each wheel may push with up to four times the whole weight, 39240 N for 1000 kg, so a hard
    // landing on one wheel can still be carried.
    info.m_maxSuspensionForce = mass * 9.81f * 4;
    info.m_frictionSlip = w->friction;
    info.m_rollInfluence = rollInfluence;
  }
  _vehicle->resetSuspension();
}

void VehicleController::DropVehicle() {
  // The vehicle goes before the raycaster it points to.
  _vehicle.reset();
  _raycaster.reset();
  for (WheelCollider* w : _wheels) {
    // No PostStep updates a dropped wheel, so its last contact and spin would otherwise stay
    // visible.
    w->_grounded = false;
    w->_rpm = 0;
  }
  _wheels.clear();
}

// ---- driving -------------------------------------------------------------------------------

void VehicleController::Update() {
  // The game's "gear_toggle" action when it defined one, else R.
  const std::optional<int> toggle = InputBindings::Find("gear_toggle");
  // A press is an edge seen in one frame, so it is read here and not in FixedUpdate, where a step
  // could miss it or toggle twice.
  const bool pressed = toggle ? InputBindings::Pressed(*toggle) : Input::GetKeyDown(Key::R);
  if (useKeyboard && pressed)
    _gear = _gear == VehicleGear::Drive ? VehicleGear::Reverse : VehicleGear::Drive;
}

void VehicleController::FixedUpdate() {
  if (!_vehicle) return;
  const float dt = Time::fixedDeltaTime();

  // Local copies keep the setters' values intact, as those hold until set again.
  float throttle = _throttleIn, brake = _brakeIn, handbrake = _handbrakeIn, steer = _steerIn;
  switch (VehicleInputSettings::steeringSource()) {
    case VehicleInputSettings::Source::SteeringWheel:
      steer = Furthest(steer, VehicleInputSettings::wheelSteer());
      break;
    case VehicleInputSettings::Source::Tilt:
      steer = Furthest(steer, Input::Tilt());
      break;
    case VehicleInputSettings::Source::Buttons:
      break;
  }
  if (useKeyboard) {
    throttle = std::max(throttle, Input::GetAxis(Axis::Throttle));
    brake = std::max(brake, Input::GetAxis(Axis::Brake));
    handbrake = std::max(handbrake, Input::GetAxis(Axis::Handbrake));
    steer = Furthest(steer, Input::GetAxis(Axis::Steer));
  }

  Rigidbody& rb = *_body;
  const Vec3 velocity = rb.velocity();
  const float kmh = glm::length(velocity) * kKmh;
  const float forward = glm::dot(velocity, transform().forward());  // m/s
  const float dir = _gear == VehicleGear::Drive ? 1.0f : -1.0f;
  // Speed in the direction of the selected gear. Rolling forward at 10 m/s in reverse gives -10,
  // so the engine pulls fully against the motion.
  const float along = forward * dir;
  const float top = (_gear == VehicleGear::Drive ? maxSpeed : maxReverseSpeed) / kKmh;
  // Full pull up to 60% of the top speed, fading to nothing at it.
  float pull = 1;
  if (top <= 0) {
    pull = 0;
  } else if (along > 0.6f * top) {
    // With a top speed of 150 km/h, 120 km/h gives 30 / 60, half the pull. Above the top the clamp
    // leaves 0, so the engine never pushes backwards here.
    pull = Clamp01((top - along) / (0.4f * top));
  }
  const float drive = motorForce * throttle * pull;
  const bool braking = brake > kIdle;
  const bool handbraking = handbrake > kIdle;
  // The handbrake does not end coasting, so its force adds to the rolling and engine drag below.
  const bool coasting = throttle <= kIdle && !braking;

  int driven = 0, held = 0;
  bool grounded = false;
  for (WheelCollider* w : _wheels) {
    // These counts are divisors below, each used only for a wheel that was counted itself, so
    // neither can be zero there. One wheel on the ground is enough for grounded.
    driven += w->motor ? 1 : 0;
    held += w->handbrake ? 1 : 0;
    grounded = grounded || w->_grounded;
  }
  const float n = static_cast<float>(_wheels.size());
  const float coastForce = rollingResistance * rb.mass() * 9.81f;
  for (WheelCollider* w : _wheels) {
    float engine = 0;
    // The foot brake cuts the engine on all wheels, the handbrake only on the wheels it holds. A
    // cut wheel's share is not passed on to the others.
    if (w->motor && !braking && !(w->handbrake && handbraking)) engine = dir * drive / driven;
    float hold = brakeForce * brake / n;
    if (w->handbrake && handbraking) hold += handbrakeForce * handbrake / held;
    // For 1000 kg on four wheels, two of them driven, the defaults give about 36.8 N of rolling
    // drag per wheel, plus 300 N of engine braking on each driven wheel.
    if (coasting) hold += coastForce / n + (w->motor ? engineBraking / driven : 0);
    w->_engineForce = engine;
    w->_brakeForce = hold;
  }
  // Drag grows with the square of speed and points against it: 0.7 m² at 30 m/s gives 378 N.
  if (dragArea > 0) rb.AddForce(-0.5f * kAirDensity * dragArea * glm::length(velocity) * velocity);

  // A braked vehicle at a crawl stands: the brakes hold it instead of letting it creep.
  if (throttle <= kIdle && (braking || handbraking) && kmh < holdSpeed && grounded) {
    const Vec3 up = transform().up();
    // Only the motion along the body's up axis stays, so the suspension can still settle while
    // sliding stops.
    rb.SetVelocity(up * glm::dot(velocity, up));
    const Vec3 spin = rb.angularVelocity();
    // Takes out the turning around the up axis and leaves pitch and roll to the springs.
    rb.SetAngularVelocity(spin - up * glm::dot(spin, up));
  }

  // Steering narrows with speed and turns at a limited rate.
  const float limit = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) *
                                          Clamp01(maxSpeed > 0 ? kmh / maxSpeed : 0);
  _steer = Towards(_steer, steer * limit, steerSpeed * dt);
  for (WheelCollider* w : _wheels) w->_steerAngle = _steer * w->steerFactor;

  // Engine speed through an automatic box: shift up near the top of a gear, down well below.
  float revs = 0;
  if (_gear == VehicleGear::Reverse) {
    _engineGear = -1;
    // Reverse has a single ratio, so revs are simply the share of maxReverseSpeed, and 0 while
    // still rolling forward.
    revs = maxReverseSpeed > 0 ? std::max(-forward, 0.0f) * kKmh / maxReverseSpeed : 0;
  } else {
    const int gears = std::max(gearCount, 1);
    const float gearTop = maxSpeed / kKmh / static_cast<float>(gears);  // m/s per gear step
    // Brings -1 back to first gear after reverse, and fits the gear to a changed gearCount.
    _engineGear = std::clamp(_engineGear, 1, gears);
    const float ahead = std::max(forward, 0.0f);
    // With 150 km/h over five gears a step is 30 km/h: first shifts up above 27.6 and second drops
    // back below 21. The gap between the two keeps the box from hunting.
    while (_engineGear < gears && ahead > 0.92f * gearTop * static_cast<float>(_engineGear))
      ++_engineGear;
    while (_engineGear > 1 && ahead < 0.7f * gearTop * static_cast<float>(_engineGear - 1))
      --_engineGear;
    revs = gearTop > 0 ? ahead / (gearTop * static_cast<float>(_engineGear)) : 0;
  }
  // Pulling away slips the clutch, so the throttle revs the engine before the wheels catch up.
  if (_engineGear <= 1) revs = std::max(revs, 0.3f * throttle);
  if (!Drivable()) revs = 0;
  // At 3 per second a swing from idle to redline takes a third of a second, which hides the jump
  // in revs at a gear change.
  _engine01 = Towards(_engine01, Clamp01(revs), 3.0f * dt);
}

void VehicleController::PreStep(float dt) {
  if (!_vehicle) return;
  for (int i = 0; i < static_cast<int>(_wheels.size()); ++i) {
    const WheelCollider* w = _wheels[static_cast<size_t>(i)];
    // Wheel angles are kept in degrees, but Bullet steers in radians.
    _vehicle->setSteeringValue(w->_steerAngle * math::kDeg2Rad, i);
    _vehicle->applyEngineForce(w->_engineForce, i);
    // Bullet's brake is the most impulse a wheel may take out in one step.
    _vehicle->setBrake(w->_brakeForce * dt, i);
  }
  // Bullet would divide by the chassis mass of a kinematic or frozen body; it does not drive.
  if (Drivable()) _vehicle->updateVehicle(dt);
}

void VehicleController::PostStep(float dt) {
  if (!_vehicle) return;
  const bool drivable = Drivable();
  const Quat chassis = physics::ToQuat(_body->_body->getWorldTransform().getRotation());
  for (int i = 0; i < static_cast<int>(_wheels.size()); ++i) {
    WheelCollider* w = _wheels[static_cast<size_t>(i)];
    const btWheelInfo& info = _vehicle->getWheelInfo(i);
    // Placing the wheel on the moved chassis clears Bullet's contact flag, so read it first.
    w->_grounded = drivable && info.m_raycastInfo.m_isInContact;
    // Passing false uses the chassis's simulated transform instead of the interpolated one. info
    // is a reference, so the lines below read the updated pose.
    _vehicle->updateWheelTransform(i, false);
    // m_deltaRotation is the angle in radians turned in this step: 0.8 in 0.02 s is 40 rad/s,
    // about 382 rpm.
    w->_rpm = drivable ? info.m_deltaRotation / dt * 60.0f / (2 * math::kPi) : 0.0f;
    w->_worldPosition = physics::ToVec3(info.m_worldTransform.getOrigin());
    // Applied from right to left: roll around the axle, steer around the up axis, then the
    // chassis. With roll and steer swapped, a rolled wheel would steer around a tilted axis.
    w->_worldRotation =
        glm::normalize(chassis * glm::angleAxis(w->_steerAngle * math::kDeg2Rad, Vec3(0, 1, 0)) *
                       glm::angleAxis(info.m_rotation, Vec3(1, 0, 0)));
    if (SceneObject* v = w->visual.get())
      v->transform().SetPositionAndRotation(w->_worldPosition, w->_worldRotation);
  }
}

}  // namespace pl
