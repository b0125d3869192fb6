// An alternative to VehicleSelection for scenes that create the player's vehicle from a
// template by its type ("Car", "Bus"...) instead of holding prepared vehicles. The driving
// scene's own flow does not use it; scene wiring calls SpawnVehicle.
#pragma once

#include <string_view>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class CarManager;

class PlayerVehicleSpawner : public Component {
 public:
  TemplateRef _carTemplate, _forkliftTemplate, _busTemplate, _truckTemplate;
  Handle<SceneObject> _parentForSpawn;

  // The supervisor of the vehicle created last, or nullptr.
  static CarManager* Vehicle() { return _vehicle.get(); }

  // Creates the vehicle of the type named exactly (or given as its number). An unknown name is
  // logged; "Unselected" and numbers without a vehicle create nothing.
  void SpawnVehicle(std::string_view vehicleTypeString);

  static void Describe(Fields<PlayerVehicleSpawner>& f);

 private:
  static inline Handle<CarManager> _vehicle;
};

}  // namespace pl
