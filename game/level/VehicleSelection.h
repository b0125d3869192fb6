// Puts the player's vehicle on the road: the driving scene holds one prepared object per garage
// vehicle, and SetVehicle activates the saved one at a start pose, points the follow camera at
// it, applies the saved steering option and raises "PlayerCarSpawned". Called by the level
// set-up (LevelController, FreeMode); the final bay asks it for the car's supervisor.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

class CarManager;
class SmoothFollowCamera;
template <typename T>
class Fields;

class VehicleSelection : public Component {
 public:
  // One prepared vehicle per vehicle number of the garage (the saved "selected_vehicle").
  std::vector<Handle<SceneObject>> vehicles;
  Handle<SmoothFollowCamera> mainCamera;

  // The registered VehicleSelection of the current scene, or nullptr.
  static VehicleSelection* instance() { return _instance.get(); }

  void SetVehicle(Transform& start);
  // The object of the saved vehicle; throws a content error when the number has no vehicle.
  SceneObject& GetActiveVehicle() const;
  CarManager* GetCarManager() const;

  static void Describe(Fields<VehicleSelection>& f);
  void Awake() override;

 private:
  static inline Handle<VehicleSelection> _instance;
};

}  // namespace pl
