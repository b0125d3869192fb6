// Drives the player's vehicle through the active level by itself (`parkline --autopilot`):
// along the course's checkpoints in order, standing in wait points until their count is over,
// and into the final bay, nose first or backing in as the bay faces, stopping inside. On the way
// it buckles up, keeps under the speed limit in force and slows before a lower one, slows when
// told to, puts the indicator on ahead of each turn-signal area, comes to a standstill in each
// stop-sign area, waits before the stop line while its light is not green (or would turn red
// before the vehicle is clear), waits at a gate barrier until it is open and keeps its distance
// to the traffic and the pedestrians in its way. It drives through the vehicle's setters, as the
// on-screen controls do, and reads only the level's objects and the run state. The program adds
// one to every scene it loads; without a course it stands by.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/level/AutopilotPlan.h"

namespace pl {

class BlinkerArea;
class BoxCollider;
class CarManager;
class Collider;
class GateBarrier;
class Semaphore;
class SemaphoreManager;
class SpeedLimit;
class StopSignArea;
class CarMoved;
class IndicatorClick;
class CheckpointManager;
class Instruction;
class ParkingZone;
class Rigidbody;
class SceneObject;
class VehicleController;
template <typename T>
class Fields;

class Autopilot : public Component {
 public:
  // Drives in each physics step ahead of the vehicle's own step, so its inputs are the ones the
  // step uses whatever the driving screen's idle pedals wrote during the frame, and an indicator
  // the steering cancelled is back on before the step's trigger checks.
  static constexpr int kExecutionOrder = -10;

  // For crash runs in tests: aim at the nearest solid obstacle instead of following the course.
  bool aimAtSolid = false;

  // What it is doing now, for tests and the log ("standing by", "the course", "parked"...).
  const char* phase() const { return _phase; }
  // The legs of the current plan.
  const std::vector<AutopilotLeg>& legs() const { return _legs; }

  static void Describe(Fields<Autopilot>& f);
  void Awake() override;
  void FixedUpdate() override;

 private:
  struct Vehicle {
    Handle<VehicleController> controller;
    Handle<CarManager> manager;
    Handle<Rigidbody> body;
    float wheelbase = 2.5f;    // m between the steered and the fixed axle
    float referenceZ = 0;      // m, local z of the fixed axle's middle
    Vec3 markerMiddle{0};      // local middle of the front and rear parking markers
    float turnRadius = 4;      // m, of the reference point at full lock
    float nose = 2.5f;         // m from the reference point forwards to the front of the body
    float tail = 1.0f;         // m from the reference point backwards to the rear of the body
    float halfWidth = 0.9f;    // m
    float steerSense = 1;      // +1 when a positive steer input turns right going forwards
    bool rearSteered = false;  // the steered axle is behind the fixed one (a forklift)
  };

  // A road rule on the way, with where the current leg meets it (metres along the leg of the
  // reference point) and what has been decided about it.
  enum class RuleKind { StopSign, TrafficLight, Barrier, SpeedLimit };
  struct RoadRule {
    RuleKind kind = RuleKind::StopSign;
    Handle<StopSignArea> stopSign;
    Handle<Semaphore> light;
    Handle<SemaphoreManager> junction;  // the light's controller, when it has one
    Handle<GateBarrier> barrier;
    Handle<SpeedLimit> limit;
    // The volume the way is checked against: for a light its red-light check, for a barrier the
    // line of its arm; a light governs only the way along `along` (zero: every way).
    Vec3 centre{0}, half{0}, along{0};
    Quat rotation{1, 0, 0, 0};
    float entry = -1, exit = -1;  // m along the current leg; entry negative: not on it
    float stood = 0;              // seconds stood at its stop
    bool committed = false;       // a light: going through, whatever it shows now
  };
  // Something that moves and must not be hit: a traffic car or a pedestrian.
  struct Mover {
    Handle<Collider> body;
    Vec3 last{0};  // its volume's middle at the last step
    bool seen = false;
  };

  void FindRules();
  // Where the current leg meets each rule.
  void PlaceRules();
  // The speed the rules ahead allow (km/h); 0 with `stop` set when the vehicle must stand.
  float RuleSpeed(float travelled, float speed, float cruise, bool& stop);
  // Likewise for the traffic and the pedestrians ahead.
  float TrafficSpeed(float travelled, bool& stop);

  bool BindVehicle();
  void Replan();
  void SetTarget(ParkingZone* front, ParkingZone* rear, const ParkingPose& pose);
  void PlanCourse(const Vec3& from, float cruise);
  void PlanCrash(const Vec3& from);
  void Drive();
  void Hold(float brake);
  void SetPhase(const char* phase);
  void KeepIndicators();
  void Buckle();
  void PressGas();
  bool SlowDownShows() const;
  // Standing at the end of the plan with the target's zones not both holding the vehicle: pulls
  // out straight along the target's heading and comes back in, lined up better.
  void StraightenUp();
  Vec3 ReferencePoint() const;
  // The parked pose between two zones: the vehicle's markers in them, nose at the front zone.
  ParkingPose PoseBetween(const SceneObject& frontZone, const SceneObject& rearZone) const;

  Vehicle _car;
  Handle<CheckpointManager> _course;
  std::vector<Handle<BlinkerArea>> _blinkerAreas;
  std::vector<Handle<Instruction>> _instructions;
  Handle<IndicatorClick> _indicatorButtons;  // the driving screen's indicator buttons
  Handle<CarMoved> _gas;                     // the gas control whose first press starts the run
  std::vector<AutopilotLeg> _legs;
  std::vector<RoadRule> _rules;
  std::vector<Mover> _movers;
  float _legLength = 0;  // m, of the current leg
  // Where the plan ends: the zones that must both hold the vehicle there, and its pose.
  Handle<ParkingZone> _targetFront, _targetRear;
  ParkingPose _targetPose;
  float _standing = 0;         // seconds of game time stood at the end of the plan
  int _retries = 0;            // straightening-up attempts at the current target
  int _plannedDirection = -1;  // ParkingDirection of the last plan, for the log
  size_t _leg = 0;
  AutopilotTracking _tracking;
  // What the current plan was made for: it is made again when any of these changes.
  int _plannedIndex = -1;
  bool _plannedBayReady = false;
  bool _wasHeld = true;  // frozen or rewinding at the last step
  bool _indicatorSetByUs = false;
  bool _buckled = false;
  bool _searchedCourse = false;
  const char* _phase = "standing by";
  const char* _waitingFor = nullptr;  // what holds the vehicle at this step, for the phase
};

}  // namespace pl
