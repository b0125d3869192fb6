// The garage's showroom selector: of the vehicle bodies standing in the showroom only the one
// on show (`currentView`) is active. The arrow buttons step through them, wrapping at both ends,
// and the garage redraws for the new vehicle. A body turned on the turntable faces the front
// again when it comes back into view.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class GarageController;

class CameraVehiclesFixed : public Component {
 public:
  Handle<::pl::GarageController> GarageController;
  std::vector<Handle<SceneObject>> vehicles;  // the bodies, in vehicle-index order
  int currentView = 0;                        // vehicle index on show
  bool saveVehiclePosition = true;
  std::vector<Quat> p;  // each body's rotation before the first frame

  static void Describe(Fields<CameraVehiclesFixed>& f);

  void Next();
  void Previous();
  // Shows the body at currentView and hides the others.
  void SetView();

  void Start() override;

 private:
  void Refresh();
};

}  // namespace pl
