// The supervisor on each vehicle object of the driving scene, beside its VehicleController:
// declares a crash when the car hits something, confirms a parking when the car is slow enough
// in the bay, watches for a stop-sign standstill, books the periodic speeding and seat-belt
// penalties, and freezes and releases the car when the run stops and resumes. It talks to the
// rest of the game through events, the run state and the XP feed.
#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

class VehicleController;
template <typename T>
class Fields;

class CarManager : public Component {
 public:
  static constexpr float kStandstillSpeed = 0.3f;  // km/h: at most this counts as stopped
  static constexpr float kParkingSpeed = 30.0f;    // km/h: at most this confirms a parking
  static constexpr float kEngineVolume = 0.85f;    // engine sound volume while driving

  Handle<VehicleController> _car;
  Vec3 _parkingSize{1, 1, 1};     // local scale of the final bay that suits this vehicle
  bool checkSpeed = false;        // watching for a standstill (armed by a stop-sign area)
  int intervalCounter = 0;        // frames since the last periodic check
  int intervalLimit = 60;         // the periodic check runs on the frame the counter exceeds this
  int minusPoints = -40;          // one speeding penalty
  int minusPointsSeatBelt = -10;  // one seat-belt penalty
  bool canCheckSeatBelt = false;  // the car has been set moving

  const Vec3& ParkingSize() const { return _parkingSize; }
  // Frozen by the run (StopCar) and not released since (ResumeCar).
  bool frozen() const { return _frozen; }
  // The parking was confirmed: from then on a contact is no crash.
  bool parked() const { return _parked; }

  void MovedCar();
  void ResetMovedCar();
  void StopCar();
  void ResumeCar();
  void Parked();
  void CheckParking();
  void CheckSpeed();
  void StopCheckSpeed();

  static void Describe(Fields<CarManager>& f);
  void Awake() override;
  void Update() override;
  void OnCollisionEnter(Collision& collision) override;

 private:
  void Book(int points, const char* text, std::string& line, int& lineFor);

  bool _frozen = false;
  bool _parked = false;
  // The penalty lines, kept so that a periodic check does not build them again.
  std::string _speedingLine, _seatBeltLine;
  int _speedingLineFor = 1, _seatBeltLineFor = 1;  // the points each line was built for
};

}  // namespace pl
