#include "game/level/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleController.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/core/EventManager.h"
#include "game/core/StaticHelper.h"
#include "game/level/CarManager.h"
#include "game/level/CarMoved.h"
#include "game/level/CheckpointManager.h"
#include "game/level/FinalCheckpoint.h"
#include "game/level/ParkingZone.h"
#include "game/level/VehicleSelection.h"
#include "game/rules/BlinkerArea.h"
#include "game/rules/GateBarrier.h"
#include "game/rules/IndicatorClick.h"
#include "game/rules/Instruction.h"
#include "game/rules/SeatBelt.h"
#include "game/rules/Semaphore.h"
#include "game/rules/SemaphoreManager.h"
#include "game/rules/SpeedLimit.h"
#include "game/rules/StopSignArea.h"
#include "game/rules/WaitPoint.h"

namespace pl {

PL_COMPONENT(Autopilot)

namespace {

constexpr float kArrived = 0.1f;           // m short of a leg's end that counts as there
constexpr float kStill = 0.3f;             // km/h that counts as standing
constexpr float kGearChangeSpeed = 0.5f;   // km/h below which the gear may change
constexpr float kIndicatorRange = 20;      // m before a turn-signal area the indicator goes on
constexpr float kCrashSpeed = 15;          // km/h at an obstacle in a crash run
constexpr float kStopReach = 0.15f;        // m short of a stop that counts as there
constexpr float kStopSignDepth = 3.5f;     // m into a stop-sign area the reference point stops
constexpr float kStopSignPatience = 3;     // s stood at a stop sign that never books, then on
constexpr float kLineGap = 1.0f;           // m kept between the front and a red light's check
constexpr float kLightMargin = 1.5f;       // s spare when clearing a light before it turns red
constexpr float kLightPace = 2.0f;         // m/s at least assumed when clearing a light
constexpr float kCommitDeceleration = 3;   // m/s²: closer than this brakes for, a light is passed
constexpr float kBarrierGap = 1.5f;        // m between the front and a barrier's arm, waiting
constexpr float kLimitLead = 1.5f;         // m before a lower limit's sign the speed is down
constexpr float kTrafficRange = 25;        // m ahead the traffic is watched
constexpr float kTrafficClearance = 0.6f;  // m kept beside a car or a pedestrian in the way
constexpr float kTrafficGap = 3.0f;        // m kept between the front and what is in the way
constexpr float kTrafficForesight = 6;     // s ahead a mover's way is followed
constexpr float kTrafficStep = 0.5f;       // s between the places it is followed through
constexpr float kTrafficMargin = 1.5f;     // s spare when crossing ahead of a mover

Vec3 Flat(const Vec3& v) {
  return AutopilotPlan::Flat(v);
}

// The middle of an object's volume: its collider's centre, else its position.
Vec3 VolumeCentre(const SceneObject& o) {
  if (const Collider* c = o.GetComponent<Collider>())
    return o.transform().TransformPoint(c->center());
  return o.transform().position();
}

// Seconds to cover `distance` metres from `speed`, picking up at a modest rate to `cruise` (both
// km/h): how long the vehicle needs to get across something.
float SecondsToCover(float distance, float speed, float cruise) {
  constexpr float kPickUp = 1.2f;  // m/s²
  const float v0 = speed / 3.6f, top = std::max(cruise / 3.6f, v0 + 0.1f);
  const float rampDistance = (top * top - v0 * v0) / (2 * kPickUp);
  if (distance <= rampDistance) return (std::sqrt(v0 * v0 + 2 * kPickUp * distance) - v0) / kPickUp;
  return (top - v0) / kPickUp + (distance - rampDistance) / top;
}

// Half the edge lengths of a box volume, scaled as it stands.
Vec3 HalfSize(const BoxCollider& box) {
  return 0.5f * box.size() * glm::abs(box.transform().lossyScale());
}

// Half the larger horizontal extent of an object's box volume (0 without one).
float VolumeRadius(const SceneObject& o) {
  const BoxCollider* box = o.GetComponent<BoxCollider>();
  if (!box) return 0;
  const Vec3 s = box->size() * glm::abs(o.transform().lossyScale());
  return 0.5f * std::max(s.x, s.z);
}

}  // namespace

void Autopilot::Describe(Fields<Autopilot>& f) {
  f.ExecutionOrder(kExecutionOrder);
  f.Field("aimAtSolid", &Autopilot::aimAtSolid);
}

void Autopilot::Awake() {
  _legs.reserve(4);
  _blinkerAreas.reserve(8);
  _instructions.reserve(8);
}

void Autopilot::SetPhase(const char* phase) {
  if (phase == _phase) return;
  _phase = phase;
  Log::Debug("Autopilot: {}", phase);
}

bool Autopilot::BindVehicle() {
  if (_car.controller && _car.controller->gameObject().activeInHierarchy()) return true;
  _car = {};
  VehicleSelection* selection = VehicleSelection::instance();
  if (!selection) return false;
  SceneObject* vehicle = nullptr;
  try {
    vehicle = &selection->GetActiveVehicle();
  } catch (const std::exception&) {
    return false;  // the selection itself reports a bad vehicle number
  }
  if (!vehicle->activeInHierarchy()) return false;
  auto* controller = vehicle->GetComponent<VehicleController>();
  if (!controller) return false;
  _car.controller.Reset(controller);
  _car.manager.Reset(vehicle->GetComponent<CarManager>());
  _car.body.Reset(vehicle->GetComponent<Rigidbody>());

  // The fixed axle is the pivot of the pursuit; the steered one sets the wheelbase.
  std::vector<WheelCollider*> wheels;
  vehicle->GetComponentsInChildren<WheelCollider>(wheels, true);
  const Transform& root = vehicle->transform();
  float fixedZ = 0, steeredZ = 0;
  int fixed = 0, steered = 0;
  for (WheelCollider* w : wheels) {
    const float z = root.InverseTransformPoint(w->transform().position()).z;
    if (w->steerFactor != 0) {
      steeredZ += z;
      steered++;
    } else {
      fixedZ += z;
      fixed++;
    }
  }
  if (fixed > 0) _car.referenceZ = fixedZ / static_cast<float>(fixed);
  float steerFactor = 0;
  for (WheelCollider* w : wheels) steerFactor += w->steerFactor;
  if (fixed > 0 && steered > 0) {
    const float steeredAxle = steeredZ / static_cast<float>(steered);
    _car.wheelbase = std::max(std::abs(steeredAxle - _car.referenceZ), 0.5f);
    // Wheels turned right turn the vehicle right from ahead of the fixed axle, left from behind.
    _car.rearSteered = steeredAxle < _car.referenceZ;
    _car.steerSense =
        (steerFactor < 0 ? -1.0f : 1.0f) * (steeredAxle >= _car.referenceZ ? 1.0f : -1.0f);
  }
  _car.turnRadius =
      _car.wheelbase / std::tan(std::max(controller->maxSteerAngle, 5.0f) * math::kDeg2Rad);

  std::vector<Collider*> colliders;
  vehicle->GetComponentsInChildren<Collider>(colliders, true);
  Vec3 front{0, 0, 1}, rear{0, 0, -1};
  float noseZ = -1e9f, tailZ = 1e9f, halfWidth = 0;
  for (Collider* c : colliders) {
    const Vec3 local = root.InverseTransformPoint(c->transform().TransformPoint(c->center()));
    if (c->CompareTag("FrontParkingZone")) front = local;
    if (c->CompareTag("RearParkingZone")) rear = local;
    const auto* box = dynamic_cast<const BoxCollider*>(c);
    if (!box || c->isTrigger()) continue;
    const Vec3 half = HalfSize(*box);
    noseZ = std::max(noseZ, local.z + half.z);
    tailZ = std::min(tailZ, local.z - half.z);
    halfWidth = std::max(halfWidth, std::abs(local.x) + half.x);
  }
  if (noseZ > tailZ) {
    _car.nose = std::max(noseZ - _car.referenceZ, 0.0f);
    _car.tail = std::max(_car.referenceZ - tailZ, 0.0f);
    _car.halfWidth = halfWidth;
  }
  _car.markerMiddle = 0.5f * (front + rear);
  Log::Debug("Autopilot: driving {} (wheelbase {:.2f} m, turning radius {:.2f} m, {} wheels steer)",
             vehicle->name(), _car.wheelbase, _car.turnRadius, _car.rearSteered ? "rear" : "front");
  return true;
}

Vec3 Autopilot::ReferencePoint() const {
  return _car.controller->transform().TransformPoint(Vec3(0, 0, _car.referenceZ));
}

ParkingPose Autopilot::PoseBetween(const SceneObject& frontZone,
                                   const SceneObject& rearZone) const {
  const Vec3 f = Flat(VolumeCentre(frontZone)), r = Flat(VolumeCentre(rearZone));
  ParkingPose pose;
  const Vec3 axis = f - r;
  pose.heading = glm::length(axis) > 1e-3f ? glm::normalize(axis) : Vec3(0, 0, 1);
  const Vec3 origin = 0.5f * (f + r) - pose.heading * _car.markerMiddle.z -
                      AutopilotPlan::RightOf(pose.heading) * _car.markerMiddle.x;
  pose.reference = origin + pose.heading * _car.referenceZ;
  return pose;
}

void Autopilot::FixedUpdate() {
  if (!BindVehicle()) return;
  VehicleController& car = *_car.controller;
  const StaticHelper* run = StaticHelper::instance();
  const CarManager* manager = _car.manager.get();
  const Rigidbody* body = _car.body.get();
  const bool held =
      (manager && manager->frozen()) || (body && body->isKinematic()) || (run && run->isRewind);
  if (held) {
    // Stopped by the run (a crash, the bay, a rewind): hands off until it lets go.
    car.SetThrottle(0);
    car.SetBrake(0);
    car.SetSteer(0);
    _wasHeld = true;
    SetPhase("held by the run");
    return;
  }
  if (!_searchedCourse) {
    _course.Reset(scene().FindObjectOfType<CheckpointManager>());
    _searchedCourse = true;
    if (!_course && !aimAtSolid) Log::Debug("Autopilot: no course in this scene, standing by");
  }
  if (!_course && !aimAtSolid) return;
  Buckle();

  bool bayReady = false;
  int index = 0;
  if (CheckpointManager* course = _course.get()) {
    index = course->currentIndex();
    SceneObject* bay = course->_finalCheckpoint.get();
    const FinalCheckpoint* final = bay ? bay->GetComponent<FinalCheckpoint>() : nullptr;
    bayReady = index >= course->checkpointCount() && bay && bay->activeInHierarchy() && final &&
               final->started();
  }
  if (_wasHeld || index != _plannedIndex || bayReady != _plannedBayReady) {
    _plannedIndex = index;
    _plannedBayReady = bayReady;
    Replan();
  }
  _wasHeld = false;
  Drive();
  KeepIndicators();
}

void Autopilot::SetTarget(ParkingZone* front, ParkingZone* rear, const ParkingPose& pose) {
  _targetFront.Reset(front);
  _targetRear.Reset(rear);
  _targetPose = pose;
}

void Autopilot::Replan() {
  _legs.clear();
  _leg = 0;
  _tracking = {};
  _standing = 0;
  const ParkingZone* oldFront = _targetFront.get();
  const ParkingZone* oldRear = _targetRear.get();
  _targetFront.Reset();
  _targetRear.Reset();
  const StaticHelper* run = StaticHelper::instance();
  const float cruise = AutopilotPlan::CruiseSpeed(run ? run->currentSpeedLimit : 30, false);
  const Vec3 from = Flat(ReferencePoint());
  if (aimAtSolid) {
    PlanCrash(from);
  } else {
    PlanCourse(from, cruise);
  }
  for (AutopilotLeg& leg : _legs) AutopilotPlan::CapCorners(leg, AutopilotPlan::kCourseSpeed);
  // The straightening-up attempts count per target, across plans made for it.
  if (_targetFront.get() != oldFront || _targetRear.get() != oldRear) _retries = 0;

  _blinkerAreas.clear();
  _instructions.clear();
  std::vector<BlinkerArea*> areas;
  scene().FindObjectsOfType<BlinkerArea>(areas);
  for (BlinkerArea* a : areas) _blinkerAreas.emplace_back(a);
  std::vector<Instruction*> instructions;
  scene().FindObjectsOfType<Instruction>(instructions);
  for (Instruction* i : instructions) _instructions.emplace_back(i);
  FindRules();
  PlaceRules();
  // The driving screen's controls stay for the scene's life: looked for once (among inactive
  // objects too, as they are hidden while the run is stopped).
  if (!_indicatorButtons) _indicatorButtons.Reset(scene().FindObjectOfType<IndicatorClick>(true));
  if (!_gas) _gas.Reset(scene().FindObjectOfType<CarMoved>(true));

  if (!_legs.empty()) {
    SetPhase(_legs.front().what);
    Log::Debug("Autopilot: new plan at checkpoint {}: {} leg(s), first to {}", _plannedIndex + 1,
               _legs.size(), _legs.front().what);
  }
}

void Autopilot::PlanCourse(const Vec3& from, float cruise) {
  CheckpointManager& course = *_course;
  AutopilotLeg leg;
  leg.what = "the course";
  leg.points.push_back({from, cruise, false});
  Vec3 prev = from;

  SceneObject* bay = course._finalCheckpoint.get();
  FinalCheckpoint* final = bay ? bay->GetComponent<FinalCheckpoint>() : nullptr;
  SceneObject* bayFront = final && final->_frontZone ? &final->_frontZone->gameObject() : nullptr;
  SceneObject* bayRear = final && final->_rearZone ? &final->_rearZone->gameObject() : nullptr;
  const bool hasBay = bayFront && bayRear;
  const Vec3 bayMiddle =
      hasBay ? Flat(0.5f * (VolumeCentre(*bayFront) + VolumeCentre(*bayRear))) : from;

  // The roads as drawn, to keep to the right-hand lane through checkpoints across a road.
  std::vector<AutopilotRoad> roads;
  std::vector<MeshRenderer*> meshes;
  scene().FindObjectsOfType(meshes);
  for (const MeshRenderer* m : meshes) {
    const MeshDesc& d = m->shape;
    if (d.shape != MeshShape::RoadStraight && d.shape != MeshShape::RoadCurve) continue;
    roads.push_back({m->transform().position(), m->transform().rotation(),
                     d.shape == MeshShape::RoadCurve, d.length, d.radius, d.angle, d.width});
  }

  const int count = course.checkpointCount();
  for (int k = course.currentIndex(); k < count; ++k) {
    SceneObject* cp = course._checkpoints[static_cast<size_t>(k)].get();
    if (!cp) continue;
    if (const WaitPoint* wait = cp->GetComponent<WaitPoint>();
        wait && wait->_frontZone && wait->_rearZone) {
      // Stand with the front and the rear in the wait point's zones, then plan again.
      const ParkingPose pose =
          PoseBetween(wait->_frontZone->gameObject(), wait->_rearZone->gameObject());
      const Vec3 in = pose.reference - pose.heading * (AutopilotPlan::kLeadDistance * 2);
      if (glm::dot(in - prev, pose.reference - prev) > 0 && glm::length(in - prev) > 1)
        leg.points.push_back({in, AutopilotPlan::kParkingSpeed, true});
      leg.points.push_back({Flat(pose.reference), 0, false});
      leg.what = "the wait point";
      SetTarget(wait->_frontZone.get(), wait->_rearZone.get(), pose);
      _legs.push_back(std::move(leg));
      return;
    }
    const Vec3 centre = Flat(VolumeCentre(*cp));
    Vec3 next = hasBay ? bayMiddle : centre + (centre - prev);
    for (int j = k + 1; j < count; ++j) {
      if (SceneObject* n = course._checkpoints[static_cast<size_t>(j)].get()) {
        next = Flat(VolumeCentre(*n));
        break;
      }
    }
    const Vec3 direction = AutopilotPlan::PassageDirection(cp->transform().rotation(), prev, next);
    const Vec3 passage = AutopilotPlan::KeepRight(roads, centre, direction);
    AutopilotPlan::AddPassage(leg, passage, direction, cruise);
    prev = passage;
  }
  if (!hasBay) {
    leg.points.back().speed = 0;
    _legs.push_back(std::move(leg));
    return;
  }
  const ParkingPose pose = PoseBetween(*bayFront, *bayRear);
  SetTarget(final->_frontZone.get(), final->_rearZone.get(), pose);
  const ParkingDirection direction = AutopilotPlan::ChooseParking(prev, bayMiddle, pose.heading);
  const float bayLength = glm::length(Flat(VolumeCentre(*bayFront) - VolumeCentre(*bayRear)));
  _legs.push_back(std::move(leg));
  AutopilotPlan::AddParking(_legs, pose, direction, bayMiddle - prev, _car.turnRadius, bayLength);
  Log::Debug("Autopilot: parking {}",
             direction == ParkingDirection::Forward ? "nose first" : "backing in");
}

void Autopilot::PlanCrash(const Vec3& from) {
  // The nearest standing solid ahead that is not part of the vehicle, nor the ground.
  std::vector<Collider*> colliders;
  scene().FindObjectsOfType<Collider>(colliders);
  const Transform& self = _car.controller->transform();
  const Vec3 forward = Flat(self.forward());
  const Collider* best = nullptr;
  float bestDistance = 1e9f;
  for (const Collider* c : colliders) {
    if (c->isTrigger() || c->transform().IsChildOf(self)) continue;
    const auto* box = dynamic_cast<const BoxCollider*>(c);
    if (!box) continue;
    const Vec3 size = box->size() * glm::abs(c->transform().lossyScale());
    const Vec3 centre = c->transform().TransformPoint(c->center());
    if (size.x > 20 || size.z > 20 || centre.y + 0.5f * size.y < 0.3f) continue;
    const Vec3 to = Flat(centre) - from;
    const float d = glm::length(to);
    if (d < 1 || glm::dot(to, forward) < 0.5f * d) continue;
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  if (!best) {
    Log::Warning("Autopilot: nothing solid ahead to aim at");
    return;
  }
  const Vec3 centre = Flat(best->transform().TransformPoint(best->center()));
  AutopilotLeg leg;
  leg.what = "a solid, to crash";
  leg.points.push_back({from, kCrashSpeed, true});
  leg.points.push_back({centre, kCrashSpeed, true});
  leg.points.push_back({centre + glm::normalize(centre - from) * 10.0f, 0, false});
  Log::Debug("Autopilot: aiming at {}", best->gameObject().Path());
  _legs.push_back(std::move(leg));
}

void Autopilot::Hold(float brake) {
  VehicleController& car = *_car.controller;
  car.SetThrottle(0);
  car.SetBrake(brake);
}

void Autopilot::Drive() {
  VehicleController& car = *_car.controller;
  if (_leg >= _legs.size()) {
    Hold(1);
    car.SetSteer(0);
    StraightenUp();
    if (_leg < _legs.size()) return;
    const CheckpointManager* course = _course.get();
    SetPhase(course && course->currentIndex() >= course->checkpointCount()
                 ? "standing in the bay"
                 : "standing, waiting for the course to move on");
    return;
  }
  const AutopilotLeg& leg = _legs[_leg];
  const float speed = car.speed();
  const Vec3 reference = ReferencePoint();
  // A long wheelbase looks further ahead, so the pursuit stays steady.
  const float lookahead = std::clamp(2.5f + 0.2f * speed, std::max(3.0f, 0.8f * _car.wheelbase),
                                     std::max(7.0f, 1.5f * _car.wheelbase));
  AutopilotPlan::Track(leg, reference, lookahead, _tracking);

  const VehicleGear gear = leg.reverse ? VehicleGear::Reverse : VehicleGear::Drive;
  if (car.gear() != gear) {
    Hold(1);
    if (speed < kGearChangeSpeed) {
      car.SetGear(gear);
      Log::Debug("Autopilot: gear {}", leg.reverse ? "reverse" : "drive");
    }
    return;
  }
  if (_tracking.remaining <= kArrived) {
    Hold(1);
    if (speed <= kStill) {
      Log::Debug("Autopilot: reached the end of the way to {}", leg.what);
      ++_leg;
      _tracking = {};
      PlaceRules();
      if (_leg < _legs.size()) SetPhase(_legs[_leg].what);
    }
    return;
  }

  const StaticHelper* run = StaticHelper::instance();
  const float cruise =
      AutopilotPlan::CruiseSpeed(run ? run->currentSpeedLimit : 30, SlowDownShows());
  float wanted = std::max(AutopilotPlan::AllowedSpeed(leg, _tracking, reference, cruise),
                          AutopilotPlan::kCreepSpeed);

  const float steer = AutopilotPlan::PursuitSteer(reference, car.transform().forward(),
                                                  _tracking.target, _car.wheelbase, leg.reverse);
  const float lock = car.maxSteerAngle +
                     (car.highSpeedSteerAngle - car.maxSteerAngle) *
                         std::clamp(car.maxSpeed > 0 ? speed / car.maxSpeed : 0.0f, 0.0f, 1.0f);
  car.SetSteer(std::clamp(lock > 0 ? _car.steerSense * steer / lock : 0.0f, -1.0f, 1.0f));

  // The road rules and the traffic ahead: slower, or a stop.
  const float travelled = AutopilotPlan::Travelled(leg, _tracking);
  bool stop = false;
  _waitingFor = nullptr;
  wanted = std::min(wanted, RuleSpeed(travelled, speed, cruise, stop));
  if (!stop) wanted = std::min(wanted, TrafficSpeed(travelled, speed, cruise, stop));
  SetPhase(stop && _waitingFor ? _waitingFor : leg.what);
  if (stop) {
    Hold(1);
    return;
  }

  // Speed: a little throttle holds a pace, the rest is proportional; brake when well over.
  const float along = leg.reverse ? -car.forwardSpeed() : car.forwardSpeed();
  if (along < -kGearChangeSpeed) {
    Hold(1);  // rolling the wrong way
    return;
  }
  const float error = wanted - speed;
  if (error >= 0) {
    car.SetBrake(0);
    car.SetThrottle(std::clamp(0.06f + 0.12f * error, 0.0f, 1.0f));
    PressGas();
  } else if (error > -1.0f) {
    car.SetBrake(0);
    car.SetThrottle(0.03f);
  } else {
    car.SetThrottle(0);
    car.SetBrake(std::clamp(-0.12f * error, 0.1f, 1.0f));
  }
}

void Autopilot::StraightenUp() {
  constexpr float kPatience = 1.5f;  // seconds stood before trying again
  constexpr int kMaxRetries = 3;
  const ParkingZone* front = _targetFront.get();
  const ParkingZone* rear = _targetRear.get();
  if (!front || !rear || _legs.empty() || (front->GetState() && rear->GetState())) {
    _standing = 0;
    return;
  }
  _standing += Time::fixedDeltaTime();
  if (_standing < kPatience || _retries >= kMaxRetries) return;
  _standing = 0;
  ++_retries;
  // Out the way it came in, far enough to line up on the way back, then in again.
  const bool cameInBackwards = _legs.back().reverse;
  const Vec3 target = Flat(_targetPose.reference);
  const Vec3 out = Flat(_targetPose.heading) * (cameInBackwards ? 1.0f : -1.0f);
  const Vec3 turnPoint = target + out * (_car.turnRadius + 3.0f);
  const char* what = _legs.back().what;
  _legs.clear();
  _leg = 0;
  _tracking = {};
  AutopilotLeg leave;
  leave.reverse = !cameInBackwards;
  leave.what = "out again, to straighten up";
  leave.points = {{Flat(ReferencePoint()), AutopilotPlan::kReverseSpeed, true},
                  {turnPoint, 0, false}};
  AutopilotLeg back;
  back.reverse = cameInBackwards;
  back.what = what;
  back.points = {{turnPoint, AutopilotPlan::kParkingSpeed, true}, {target, 0, false}};
  _legs.push_back(std::move(leave));
  _legs.push_back(std::move(back));
  PlaceRules();
  Log::Debug("Autopilot: not held by both zones; straightening up (try {} of {})", _retries,
             kMaxRetries);
}

bool Autopilot::SlowDownShows() const {
  for (const Handle<Instruction>& h : _instructions) {
    const Instruction* i = h.get();
    if (i && i->_instructionType == InstructionType::SlowDown && i->_isTimer &&
        i->_timer < i->_timeout + i->_fadeTime)
      return true;
  }
  return false;
}

void Autopilot::KeepIndicators() {
  StaticHelper* run = StaticHelper::instance();
  if (!run) return;
  const Vec3 position = Flat(_car.controller->transform().position());
  const BlinkerArea* nearest = nullptr;
  float nearestDistance = kIndicatorRange;
  bool inside = false;
  for (const Handle<BlinkerArea>& h : _blinkerAreas) {
    const BlinkerArea* area = h.get();
    if (!area || !area->gameObject().activeInHierarchy()) continue;
    if (area->_isEntered) {
      inside = true;
      continue;
    }
    const float d = glm::length(Flat(VolumeCentre(area->gameObject())) - position) -
                    VolumeRadius(area->gameObject());
    if (d < nearestDistance) {
      nearestDistance = d;
      nearest = area;
    }
  }
  IndicatorClick* buttons = _indicatorButtons.get();
  if (nearest) {
    const bool left = nearest->_blinkerType == BlinkerType::LeftBlinker;
    if (left ? run->leftIndicator : run->rightIndicator) return;
    // Pressed again each step it is off, since steering the other way cancels it.
    if (!_indicatorSetByUs)
      Log::Debug("Autopilot: {} indicator on for the turn-signal area ahead",
                 left ? "left" : "right");
    _indicatorSetByUs = true;
    if (buttons) {
      left ? buttons->LeftIndicatorClick() : buttons->RightIndicatorClick();
    } else {
      run->leftIndicator = left;
      run->rightIndicator = !left;
    }
  } else if (_indicatorSetByUs && !inside) {
    _indicatorSetByUs = false;
    Log::Debug("Autopilot: indicator off");
    if (buttons) {
      buttons->DeactivateAll();
    } else {
      run->leftIndicator = run->rightIndicator = false;
    }
  }
}

void Autopilot::Buckle() {
  if (_buckled) return;
  _buckled = true;
  if (SeatBelt* belt = scene().FindObjectOfType<SeatBelt>()) {
    belt->Click();
  } else if (StaticHelper* run = StaticHelper::instance()) {
    run->seatBeltOn = true;  // a screen without the button: buckled all the same
  }
  Log::Debug("Autopilot: seat belt fastened");
}

void Autopilot::PressGas() {
  // The gas control's first press starts the run (timer, recording, seat-belt check).
  CarMoved* gas = _gas.get();
  if (gas && gas->isActiveAndEnabled() && !gas->moved) gas->OnPointerDown(ui::PointerEvent{});
}

void Autopilot::FindRules() {
  std::vector<RoadRule> found;
  const auto add = [&](RoadRule r, const BoxCollider& box) {
    r.centre = box.transform().TransformPoint(box.center());
    r.rotation = box.transform().rotation();
    r.half = HalfSize(box);
    found.push_back(std::move(r));
  };
  std::vector<StopSignArea*> stops;
  scene().FindObjectsOfType(stops);
  for (StopSignArea* area : stops) {
    if (const BoxCollider* box = area->GetComponent<BoxCollider>()) {
      RoadRule r;
      r.kind = RuleKind::StopSign;
      r.stopSign.Reset(area);
      add(std::move(r), *box);
    }
  }
  std::vector<SemaphoreManager*> junctions;
  scene().FindObjectsOfType(junctions);
  std::vector<Semaphore*> lights;
  scene().FindObjectsOfType(lights);
  for (Semaphore* light : lights) {
    // The check volume is switched off while the light is not red, so read as it stands.
    SceneObject* check = light->_stopAreaSemaphoreCheck.get();
    const BoxCollider* box = check ? check->GetComponent<BoxCollider>() : nullptr;
    if (!box) continue;
    RoadRule r;
    r.kind = RuleKind::TrafficLight;
    r.light.Reset(light);
    for (SemaphoreManager* junction : junctions) {
      for (const Handle<Semaphore>& h : junction->_semaphores) {
        if (h.get() == light) r.junction.Reset(junction);
      }
    }
    r.along = Flat(check->transform().forward());
    add(std::move(r), *box);
  }
  std::vector<GateBarrier*> barriers;
  scene().FindObjectsOfType(barriers);
  for (GateBarrier* barrier : barriers) {
    const BoxCollider* box = barrier->GetComponent<BoxCollider>();
    RoadRule r;
    r.kind = RuleKind::Barrier;
    r.barrier.Reset(barrier);
    // The arm's line across the gate: where the front must wait.
    r.centre = barrier->transform().position();
    r.rotation = barrier->transform().rotation();
    r.half = Vec3(box ? HalfSize(*box).x : 3.3f, 1, 0.05f);
    found.push_back(std::move(r));
  }
  std::vector<SpeedLimit*> limits;
  scene().FindObjectsOfType(limits);
  for (SpeedLimit* limit : limits) {
    if (const BoxCollider* box = limit->GetComponent<BoxCollider>()) {
      RoadRule r;
      r.kind = RuleKind::SpeedLimit;
      r.limit.Reset(limit);
      add(std::move(r), *box);
    }
  }
  // What was decided about a rule holds across plans.
  for (RoadRule& r : found) {
    for (const RoadRule& old : _rules) {
      if (old.kind == r.kind && old.stopSign.get() == r.stopSign.get() &&
          old.light.get() == r.light.get() && old.barrier.get() == r.barrier.get() &&
          old.limit.get() == r.limit.get()) {
        r.stood = old.stood;
        r.committed = old.committed;
      }
    }
  }
  _rules = std::move(found);

  _movers.clear();
  std::vector<Collider*> colliders;
  scene().FindObjectsOfType(colliders);
  const Transform& self = _car.controller->transform();
  for (Collider* c : colliders) {
    if ((c->CompareTag("Traffic") || c->CompareTag("People")) && !c->transform().IsChildOf(self))
      _movers.push_back({Handle<Collider>(c), Vec3(0), false});
  }
}

void Autopilot::PlaceRules() {
  if (_leg >= _legs.size()) return;
  const AutopilotLeg& leg = _legs[_leg];
  _legLength = AutopilotPlan::Length(leg);
  for (RoadRule& r : _rules) {
    // The body reaches into a volume the reference point's way only passes beside.
    const AutopilotSpan span = AutopilotPlan::Crossing(leg, r.centre, r.rotation, r.half,
                                                       _car.halfWidth, 0, _legLength + 1);
    r.entry = span.entry;
    r.exit = span.exit;

    // A light stands for the traffic coming towards its line, not across it.
    if (span.Hit() && glm::length(r.along) > 0.5f && glm::dot(span.direction, r.along) < 0.5f)
      r.entry = -1;
  }
}

float Autopilot::RuleSpeed(float travelled, float speed, float cruise, bool& stop) {
  const AutopilotLeg& leg = _legs[_leg];
  const float lead = leg.reverse ? _car.tail : _car.nose;   // m the front end runs ahead
  const float trail = leg.reverse ? _car.nose : _car.tail;  // m the back end runs behind
  float v = 1e9f;
  // The speed that stops the reference point `target` metres along the leg.
  const auto stopAt = [&](float target) {
    const float d = target - travelled;
    if (d <= kStopReach) {
      stop = true;
      return 0.0f;
    }
    return std::max(AutopilotPlan::ApproachSpeed(d - kStopReach, 0), AutopilotPlan::kCreepSpeed);
  };
  for (RoadRule& r : _rules) {
    if (r.entry < 0) continue;
    switch (r.kind) {
      case RuleKind::StopSign: {
        const StopSignArea* area = r.stopSign.get();
        // The area books the standstill and switches itself off.
        if (!area || !area->gameObject().activeInHierarchy() || travelled > r.exit ||
            r.stood > kStopSignPatience)
          break;
        const bool before = stop;
        stop = false;
        v = std::min(v, stopAt(r.entry + std::min(0.5f * (r.exit - r.entry), kStopSignDepth)));
        if (stop) {
          _waitingFor = "standing at the stop sign";
          if (speed <= kStill) r.stood += Time::fixedDeltaTime();
          if (r.stood > kStopSignPatience)
            Log::Warning("Autopilot: the stop-sign area {} booked no standstill; driving on",
                         area->gameObject().Path());
        }
        stop = stop || before;
        break;
      }
      case RuleKind::TrafficLight: {
        const Semaphore* light = r.light.get();
        const float line = r.entry - lead;          // the front reaches the check volume
        const float clear = r.exit + trail + 0.5f;  // the back has left it
        if (!light || travelled > clear) {
          r.committed = false;
          break;
        }
        if (r.committed) break;
        if (travelled > line) {
          r.committed = true;  // already over the line: through, not stopping on it
          break;
        }
        const SemaphoreState state = light->GetState();
        float toRed = std::numeric_limits<float>::infinity();
        if (const SemaphoreManager* junction = r.junction.get()) {
          toRed = junction->SecondsToRed(*light);
        } else if (state == SemaphoreState::Red || state == SemaphoreState::RedAndOrange ||
                   state == SemaphoreState::Orange) {
          toRed = 0;
        }
        const bool showsGo = state == SemaphoreState::Green ||
                             state == SemaphoreState::GreenFlickering ||
                             state == SemaphoreState::OrangeFlickering;
        const float pace = std::max(speed / 3.6f, kLightPace);
        const float target = line - kLineGap;
        if (showsGo && (clear - travelled) / pace + kLightMargin < toRed) {
          // Near the line the decision to go stands, whatever the light does next.
          const float braking = speed * speed / (3.6f * 3.6f * 2 * kCommitDeceleration);
          if (target - travelled < braking + 1) r.committed = true;
          break;
        }
        v = std::min(v, stopAt(target));
        if (stop) _waitingFor = "waiting at the traffic light";
        break;
      }
      case RuleKind::Barrier: {
        const GateBarrier* barrier = r.barrier.get();
        if (!barrier || travelled > r.entry ||
            barrier->_gateBarrierStateState == GateBarrierState::Up)
          break;
        v = std::min(v, stopAt(r.entry - lead - kBarrierGap));
        if (stop) _waitingFor = "waiting for the barrier to open";
        break;
      }
      case RuleKind::SpeedLimit: {
        const SpeedLimit* limit = r.limit.get();
        const float at = r.entry - lead;  // the front reaches the sign's volume
        if (!limit || travelled > at) break;
        const float slower = AutopilotPlan::CruiseSpeed(limit->speedLimit, false);
        if (slower < cruise)
          v = std::min(v, AutopilotPlan::ApproachSpeed(at - kLimitLead - travelled, slower));
        break;
      }
    }
  }
  return v;
}

float Autopilot::TrafficSpeed(float travelled, float speed, float cruise, bool& stop) {
  const AutopilotLeg& leg = _legs[_leg];
  const float lead = leg.reverse ? _car.tail : _car.nose;
  const float trail = leg.reverse ? _car.nose : _car.tail;
  const Vec3 reference = Flat(ReferencePoint());
  const Vec3 heading = Flat(_car.controller->transform().forward()) * (leg.reverse ? -1.0f : 1.0f);
  const float dt = Time::fixedDeltaTime();
  float v = 1e9f;
  for (Mover& m : _movers) {
    const Collider* c = m.body.get();
    if (!c || !c->isActiveAndEnabled()) {
      m.seen = false;
      continue;
    }
    const Vec3 centre = Flat(c->transform().TransformPoint(c->center()));
    const Vec3 velocity = m.seen && dt > 0 ? (centre - m.last) / dt : Vec3(0);
    m.last = centre;
    m.seen = true;
    const Vec3 to = centre - reference;
    const float moving = glm::length(velocity);  // m/s
    // Far off, or behind (what follows keeps its own distance).
    if (glm::length(to) > kTrafficRange + 5 + moving * kTrafficForesight ||
        glm::dot(to, heading) < 0)
      continue;
    const auto* box = dynamic_cast<const BoxCollider*>(c);
    const Vec3 half = box ? HalfSize(*box) : Vec3(0.4f);
    const Quat rotation = c->transform().rotation();
    float nearest = std::numeric_limits<float>::infinity();
    // Where it is, then where it is going: one that will be in the way before the vehicle is
    // over that place is given way to.
    for (float ahead = 0; ahead <= kTrafficForesight; ahead += kTrafficStep) {
      if (ahead > 0 && moving < 0.5f) break;
      const AutopilotSpan span = AutopilotPlan::Crossing(
          leg, centre + velocity * ahead, rotation, half, _car.halfWidth + kTrafficClearance,
          travelled, travelled + lead + kTrafficRange);
      if (!span.Hit()) continue;
      if (ahead > 0) {
        // Already in its way: driving on clears it soonest.
        if (span.entry < travelled + lead) continue;
        const float over = span.exit + trail - travelled;  // m until the back is past
        if (SecondsToCover(over, speed, cruise) + kTrafficMargin < ahead) continue;
      }
      nearest = std::min(nearest, span.entry);
    }
    if (!std::isfinite(nearest)) continue;
    const float d = nearest - lead - kTrafficGap - travelled;
    if (d <= kStopReach) {
      stop = true;
      _waitingFor = "keeping its distance";
      return 0;
    }
    v = std::min(
        v, std::max(AutopilotPlan::ApproachSpeed(d - kStopReach, 0), AutopilotPlan::kCreepSpeed));
  }
  return v;
}

}  // namespace pl
