// Drives the player's vehicle through the active level by itself (`parkline --autopilot`):
// along the course's checkpoints in order, standing in wait points until their count is over,
// and into the final bay, nose first or backing in as the bay faces, stopping inside. On the way
// it buckles up, keeps under the speed limit, slows when told to, puts the indicator on ahead
// of each turn-signal area, comes to a standstill inside a stop sign's area and waits short of
// the line of a traffic light ahead until it shows green. It drives through the vehicle's setters,
// as the on-screen controls do, and reads only the level's objects and the run state. The program
// adds one to every scene it loads; without a course it stands by.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/level/AutopilotPlan.h"

namespace pl {

class BlinkerArea;
class CarManager;
class CarMoved;
class IndicatorClick;
class CheckpointManager;
class Instruction;
class ParkingZone;
class Semaphore;
class StopSignArea;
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
    float wheelbase = 2.5f;     // m between the steered and the fixed axle
    float referenceZ = 0;       // m, local z of the fixed axle's middle
    Vec3 markerMiddle{0};       // local middle of the front and rear parking markers
    Vec3 frontMarker{0, 0, 1};  // local place of the front parking marker (the nose)
    float turnRadius = 4;       // m, of the reference point at full lock
  };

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
  // The fastest the road rules ahead allow now (km/h): 0 inside a stop sign's area until the
  // vehicle has stood, and a stop before the line of a light ahead that is not green.
  float RuleSpeedCap() const;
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
  std::vector<Handle<StopSignArea>> _stopSigns;
  std::vector<Handle<Semaphore>> _lights;
  Handle<IndicatorClick> _indicatorButtons;  // the driving screen's indicator buttons
  Handle<CarMoved> _gas;                     // the gas control whose first press starts the run
  std::vector<AutopilotLeg> _legs;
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
};

}  // namespace pl
