#include "game/level/VehicleSelection.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/physics/VehicleInputSettings.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneSingleton.h"
#include "game/cameras/SmoothFollowCamera.h"
#include "game/cameras/SmoothFollowCameraConfig.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"
#include "game/level/CarManager.h"

namespace pl {

PL_COMPONENT(VehicleSelection)

void VehicleSelection::Describe(Fields<VehicleSelection>& f) {
  f.Field("vehicles", &VehicleSelection::vehicles);
  f.Field("mainCamera", &VehicleSelection::mainCamera);
}

void VehicleSelection::Awake() {
  ClaimSingleton(_instance, this);
}

SceneObject& VehicleSelection::GetActiveVehicle() const {
  int v = SaveSystem::GetSelectedVehicle();
  if ((v < 0 || v >= static_cast<int>(vehicles.size())) && !vehicles.empty()) {
    // From an older or damaged store: the drive goes on with the first vehicle, which is
    // stored so that this is said once.
    Log::Warning(
        "{}: the stored selected_vehicle {} is not one of the {} vehicles; using vehicle 0",
        gameObject().Path(), v, vehicles.size());
    v = 0;
    SaveSystem::SetSelectedVehicle(0);
  }
  SceneObject* vehicle = v >= 0 && v < static_cast<int>(vehicles.size())
                             ? vehicles[static_cast<size_t>(v)].get()
                             : nullptr;
  if (!vehicle) {
    throw ContentError(gameObject().Path() + ": VehicleSelection: the selected vehicle " +
                       std::to_string(v) + " is not among the " + std::to_string(vehicles.size()) +
                       " entries of field \"vehicles\"");
  }
  return *vehicle;
}

CarManager* VehicleSelection::GetCarManager() const {
  return GetActiveVehicle().GetComponent<CarManager>();
}

void VehicleSelection::SetVehicle(Transform& start) {
  SceneObject& vehicle = GetActiveVehicle();
  const Vec3 position = start.position();
  const Quat rotation = start.rotation();
  // Placed before it wakes as well as after, so that its physics body is
  // created at the start pose instead of being pulled there from wherever the
  // scene left it.
  vehicle.transform().SetPositionAndRotation(position, rotation);
  vehicle.SetActive(true);
  vehicle.transform().SetPositionAndRotation(position, rotation);

  if (SmoothFollowCamera* camera = mainCamera.get()) {
    if (auto* config = vehicle.GetComponent<SmoothFollowCameraConfig>()) {
      camera->defaultDistance = config->distance;
    }
    camera->target.Reset(&vehicle);
  }

  const int steering = SaveSystem::GetSteering();
  if (steering == 0) {
    VehicleInputSettings::SetUseSteeringWheel(false);
    VehicleInputSettings::SetUseTilt(false);
  } else if (steering == 1) {
    VehicleInputSettings::SetUseSteeringWheel(false);
    VehicleInputSettings::SetUseTilt(true);
  } else {
    // The tilt flag outlives the scene: cleared, so that tilt and wheel never steer together
    // after a switch from tilt to wheel.
    VehicleInputSettings::SetUseSteeringWheel(true);
    VehicleInputSettings::SetUseTilt(false);
  }

  EventManager::Trigger(Events::PlayerCarSpawned);
}

}  // namespace pl
