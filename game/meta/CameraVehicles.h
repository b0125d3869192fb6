// The garage's other showroom selector: instead of switching vehicle bodies it glides the
// garage camera between stations (one marker object per vehicle), smoothly damped, and the
// garage redraws for the new station. It keeps its own currentView; the garage reads the
// vehicle on show from CameraVehiclesFixed.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class GarageController;

class CameraVehicles : public Component {
 public:
  Handle<::pl::GarageController> GarageController;
  Handle<SceneObject> mainCamera;              // the camera's object
  std::vector<Handle<SceneObject>> positions;  // the stations, in vehicle-index order
  int currentView = 0;
  Vec3 targetPosition{0};
  Quat targetRotation{1, 0, 0, 0};
  bool canLerp = false;
  Vec3 velocity{0};            // metres per second, the smoothing's running state
  float speed = 0.25f;         // seconds of smoothing; also the rotation's fraction per frame
  float distanceMax = 0.015f;  // metres: close enough to stop

  static void Describe(Fields<CameraVehicles>& f);

  void Next();
  void Previous();
  void GoTo(int index);
  void ViewChanged(int index) { GoTo(index); }
  // Hides the station markers.
  void SetView();

  void Start() override;
  void Update() override;

 private:
  void MoveTo(int index);
};

}  // namespace pl
