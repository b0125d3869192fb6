/*
 * Remembers whether a collider tagged with the zone's type has entered, and raises
 * "OutOfWaitPoint" when one leaves.
 */
#include "game/level/ParkingZone.h"

#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"

namespace pl {

PL_COMPONENT(ParkingZone)

void ParkingZone::Describe(Fields<ParkingZone>& f) {
  f.Field("_type", &ParkingZone::_type);
}

void ParkingZone::OnTriggerEnter(Collider& other) {
  if (other.CompareTag(EnumName(_type))) _isEntered = true;
}

// Exits of other tags are ignored, so they neither clear the flag nor raise the event.
void ParkingZone::OnTriggerExit(Collider& other) {
  if (!other.CompareTag(EnumName(_type))) return;
  _isEntered = false;
  EventManager::Trigger(Events::OutOfWaitPoint);
}

}  // namespace pl
