/*
 * Trigger events hand an arriving person this crossing through ArriveAt and keep the cars in
 * _inside, which the person then polls through carCount.
 */
#include "game/traffic/PedestrianCrossing.h"

#include "engine/physics/Collider.h"
#include "game/traffic/Pedestrian.h"

namespace pl {

PL_COMPONENT(PedestrianCrossing)

void PedestrianCrossing::OnDisable() {
  // Cars left over here would hold people back after the crossing is enabled again.
  _inside.Clear();
}

int PedestrianCrossing::carCount() {
  _inside.DropGone();
  return _inside.count();
}

void PedestrianCrossing::OnTriggerEnter(Collider& other) {
  if (other.CompareTag("People")) {
    if (Pedestrian* person = other.GetComponentInParent<Pedestrian>()) person->ArriveAt(*this);
    return;
  }
  if (IsCar(other.tag())) _inside.Enter(other);
}

void PedestrianCrossing::OnTriggerExit(Collider& other) {
  if (IsCar(other.tag())) _inside.Exit(other);
}

}  // namespace pl
