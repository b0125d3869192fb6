/*
 * Scales the bay to the selected vehicle once, then polls both parking zones every frame. A latch
 * turns the steady state of both being occupied into a single CheckParking event, and clears as
 * soon as either zone lets go.
 */
#include "game/level/FinalCheckpoint.h"

#include <stdexcept>

#include "engine/scene/ComponentRegistry.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/StaticHelper.h"
#include "game/level/CarManager.h"
#include "game/level/ParkingZone.h"
#include "game/level/VehicleSelection.h"

namespace pl {

PL_COMPONENT(FinalCheckpoint)

void FinalCheckpoint::Describe(Fields<FinalCheckpoint>& f) {
  f.Field("_frontZone", &FinalCheckpoint::_frontZone);
  f.Field("_rearZone", &FinalCheckpoint::_rearZone);
}

void FinalCheckpoint::Start() {
  VehicleSelection* selection = VehicleSelection::instance();
  CarManager* car = selection ? selection->GetCarManager() : nullptr;
  if (!car) {
    throw std::runtime_error(gameObject().Path() +
                             ": the parking bay is sized to the selected vehicle, but the scene "
                             "has no VehicleSelection with a CarManager on that vehicle");
  }
  // The size belongs to the vehicle, so the selection must already offer its CarManager when Start
  // runs; otherwise it throws.
  transform().SetLocalScale(car->ParkingSize());
}

void FinalCheckpoint::Update() {
  ParkingZone* front = _frontZone.get();
  ParkingZone* rear = _rearZone.get();
  if (front && rear && front->GetState() && rear->GetState()) {
    StaticHelper* run = StaticHelper::instance();
    // During a rewind the latch is left unset, so a car still in both zones when the flag clears
    // raises the event then.
    if ((run && run->isRewind) || _eventIsCalled) return;
    _eventIsCalled = true;
    EventManager::Trigger(Events::CheckParking);
  } else {
    _eventIsCalled = false;
  }
}

}  // namespace pl
