/*
 * Goes from the scene's vehicle selection to the controller on its active vehicle, asking afresh
 * on every call.
 */
#include "game/controls/PlayerVehicle.h"

#include "engine/physics/VehicleController.h"
#include "engine/scene/SceneObject.h"
#include "game/level/VehicleSelection.h"

namespace pl {

VehicleController* PlayerVehicle::Find() {
  const VehicleSelection* selection = VehicleSelection::instance();
  if (!selection) return nullptr;
  return selection->GetActiveVehicle().GetComponent<VehicleController>();
}

}  // namespace pl
