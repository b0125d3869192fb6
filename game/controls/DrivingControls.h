// Makes the driving screen's on-screen controls drive the player's vehicle: the gas, brake and
// handbrake hold buttons, and the steering input the saved steering option chose (the left and
// right steer buttons, the on-screen steering wheel, or the tilt). It also shows only the
// steering controls of that option. One per driving screen, on its root; each frame it writes
// the vehicle's inputs, and the keyboard keeps working beside it (VehicleController takes the
// input furthest from rest).
#pragma once

#include "engine/physics/VehicleInputSettings.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

class VehicleController;
template <typename T>
class Fields;
namespace ui {
class Button;
}

class DrivingControls : public Component {
 public:
  // Hold buttons; any may be left unset.
  Handle<ui::Button> gas;
  Handle<ui::Button> brake;
  Handle<ui::Button> handbrake;
  Handle<ui::Button> steerLeft;
  Handle<ui::Button> steerRight;
  // Shown only while the matching steering source is chosen.
  Handle<SceneObject> steerButtons;   // holds steerLeft and steerRight
  Handle<SceneObject> steeringWheel;  // the on-screen SteeringWheel

  // Looks the player's vehicle up again (before the first frame and on "PlayerCarSpawned").
  void FindVehicle();
  VehicleController* vehicle() const { return _vehicle.get(); }

  static void Describe(Fields<DrivingControls>& f);
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void ShowSteeringFor(VehicleInputSettings::Source source);
  void Release();

  Handle<VehicleController> _vehicle;
  bool _layoutShown = false;
  VehicleInputSettings::Source _shownSource = VehicleInputSettings::Source::Buttons;
};

}  // namespace pl
