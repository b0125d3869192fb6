#include "game/level/CarManager.h"

#include <cstdlib>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleController.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/StaticHelper.h"
#include "game/rules/MessageDialog.h"

namespace pl {

PL_COMPONENT(CarManager)

void CarManager::Describe(Fields<CarManager>& f) {
  // Resolved by hand: the generic handle reader would instantiate VehicleController's
  // constructor here, which needs Bullet's types that only the engine may see.
  f.Custom("_car", [](CarManager& m, const Json& j, LoadContext& ctx) {
    std::optional<std::string> path = field::ObjectPath(j);
    if (!path) {
      m._car.Reset();
      return;
    }
    ctx.DeferReference(std::move(*path), [&m](SceneObject* o) -> std::string {
      auto* car = o->GetComponent<VehicleController>();
      if (!car) return "has no VehicleController component";
      m._car.Reset(car);
      return "";
    });
  });
  f.Field("_parkingSize", &CarManager::_parkingSize);
  f.Field("intervalLimit", &CarManager::intervalLimit);
  f.Field("minusPoints", &CarManager::minusPoints);
  f.Field("minusPointsSeatBelt", &CarManager::minusPointsSeatBelt);
  f.Listen(Events::CarMoved, &CarManager::MovedCar);
  f.Listen(Events::StopRewind, &CarManager::ResetMovedCar);
  f.Listen(Events::SuccessfulParking, &CarManager::Parked);
  f.Listen(Events::CheckParking, &CarManager::CheckParking);
  f.Listen(Events::StopCar, &CarManager::StopCar);
  f.Listen(Events::ResumeGame, &CarManager::ResumeCar);
  f.Listen(Events::CheckSpeed, &CarManager::CheckSpeed);
  f.Listen(Events::StopCheckSpeed, &CarManager::StopCheckSpeed);
}

void CarManager::Awake() {
  intervalCounter = 0;
  StaticHelper* run = StaticHelper::instance();
  VehicleController* car = _car.get();
  if (run && car) run->wheelCollider.Reset(car->frontLeftWheel());
}

void CarManager::MovedCar() {
  canCheckSeatBelt = true;
}

void CarManager::ResetMovedCar() {
  ResumeCar();
}

void CarManager::CheckSpeed() {
  checkSpeed = true;
}

void CarManager::StopCheckSpeed() {
  checkSpeed = false;
}

void CarManager::StopCar() {
  _frozen = true;
  if (Rigidbody* body = GetComponent<Rigidbody>())
    body->SetConstraints(RigidbodyConstraints::FreezeAll);
  if (VehicleController* car = _car.get()) car->maxEngineSoundVolume = 0;
}

void CarManager::Parked() {
  _parked = true;
  StopCar();
}

void CarManager::ResumeCar() {
  _frozen = false;
  if (Rigidbody* body = GetComponent<Rigidbody>()) body->SetConstraints(RigidbodyConstraints::None);
  if (VehicleController* car = _car.get()) car->maxEngineSoundVolume = kEngineVolume;
}

void CarManager::CheckParking() {
  VehicleController* car = _car.get();
  if (car && car->speed() <= kParkingSpeed) EventManager::Trigger(Events::SuccessfulParking);
}

void CarManager::Book(int points, const char* text, std::string& line, int& lineFor) {
  MessageDialog* feed = MessageDialog::instance();
  if (!feed) return;
  if (line.empty() || lineFor != points) {
    line = "-" + std::to_string(std::abs(static_cast<long long>(points))) + text;
    lineFor = points;
  }
  feed->AddMessage(line, points);
}

void CarManager::Update() {
  VehicleController* car = _car.get();
  if (!car) return;
  const float speed = car->speed();
  if (checkSpeed && speed <= kStandstillSpeed) {
    checkSpeed = false;
    EventManager::Trigger(Events::SpeedStopped);
  }

  intervalCounter += 1;
  if (intervalCounter <= intervalLimit) return;
  StaticHelper* run = StaticHelper::instance();
  // A car held by the run (parked, crashed, paused) earns no periodic penalty:
  // a player reading the completed dialog must not drift into the penalty
  // failure behind it.
  if (run && !_frozen) {
    if (speed > static_cast<float>(run->currentSpeedLimit)) {
      Book(minusPoints, "XP FOR GOING OVER THE SPEED LIMIT", _speedingLine, _speedingLineFor);
    }
    if (!run->seatBeltOn && canCheckSeatBelt) {
      Book(minusPointsSeatBelt, "XP SEATBELT IS NOT ON", _seatBeltLine, _seatBeltLineFor);
    }
  }
  intervalCounter = 0;
}

void CarManager::OnCollisionEnter(Collision& collision) {
  // In free driving only people count; in career any contact of the body is a
  // crash.
  if (StaticHelper::gameMode == 0 && !collision.collider.CompareTag("People")) return;
  // The run is over once the car is parked: a touch then must not open the crash dialog over
  // the result.
  if (_parked) return;
  EventManager::Trigger(Events::RestartByCollision);
  StopCar();
}

}  // namespace pl
