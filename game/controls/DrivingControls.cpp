/*
 * Polls the on-screen controls once a frame and writes their state to the player's vehicle. Update
 * first brings the visible steering controls in line with the chosen source, then sends the pedals
 * and one steering value. The vehicle is held through a handle that FindVehicle refreshes, and
 * without a vehicle the layout still follows the option. Disabling the component sets the inputs
 * back to rest.
 */
#include "game/controls/DrivingControls.h"

#include "engine/physics/VehicleController.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/SteeringSources.h"
#include "game/controls/PlayerVehicle.h"
#include "game/core/Events.h"

namespace pl {

namespace {

// Turns a button into a pedal value of 1 or 0. An unset, hidden or disabled button counts as
// released.
float Held(const Handle<ui::Button>& button) {
  const ui::Button* b = button.get();
  return b && b->isActiveAndEnabled() && b->held() ? 1.0f : 0.0f;
}

}  // namespace

PL_COMPONENT(DrivingControls)

void DrivingControls::Describe(Fields<DrivingControls>& f) {
  f.Field("gas", &DrivingControls::gas);
  f.Field("brake", &DrivingControls::brake);
  f.Field("handbrake", &DrivingControls::handbrake);
  f.Field("steerLeft", &DrivingControls::steerLeft);
  f.Field("steerRight", &DrivingControls::steerRight);
  f.Field("steerButtons", &DrivingControls::steerButtons);
  f.Field("steeringWheel", &DrivingControls::steeringWheel);
  f.Listen(Events::PlayerCarSpawned, &DrivingControls::FindVehicle);
}

void DrivingControls::OnDisable() {
  // A hidden screen must not leave the car with its gas held down.
  Release();
}

void DrivingControls::Start() {
  FindVehicle();
}

void DrivingControls::FindVehicle() {
  _vehicle.Reset(PlayerVehicle::Find());
}

void DrivingControls::Update() {
  const VehicleInputSettings::Source source = VehicleInputSettings::steeringSource();
  // The option is applied when the vehicle is placed, which may come after this screen starts.
  if (!_layoutShown || source != _shownSource) ShowSteeringFor(source);

  VehicleController* car = _vehicle.get();
  if (!car) return;
  car->SetThrottle(Held(gas));
  car->SetBrake(Held(brake));
  car->SetHandbrake(Held(handbrake));
  switch (source) {
    case VehicleInputSettings::Source::Buttons:
      // Right counts as +1 and left as -1, so holding both gives 1 - 1 = 0, straight ahead.
      car->SetSteer(Held(steerRight) - Held(steerLeft));
      break;
    case VehicleInputSettings::Source::SteeringWheel:
      VehicleInputSettings::SetWheelSteer(ui::SteeringSources::Wheel());
      // The wheel's position travels through VehicleInputSettings, so the vehicle's own steer
      // input is zeroed; otherwise a value left by another source would stay in force.
      car->SetSteer(0);
      break;
    case VehicleInputSettings::Source::Tilt:
      // The vehicle reads the device tilt itself; this adds the desktop's mouse tilt.
      car->SetSteer(ui::SteeringSources::Tilt());
      break;
  }
}

// Records what it showed, so Update calls it again only when the source changes. The separate flag
// is needed because _shownSource starts as Buttons, which would otherwise look already applied.
void DrivingControls::ShowSteeringFor(VehicleInputSettings::Source source) {
  SetActive(steerButtons, source == VehicleInputSettings::Source::Buttons);
  SetActive(steeringWheel, source == VehicleInputSettings::Source::SteeringWheel);
  _shownSource = source;
  _layoutShown = true;
}

void DrivingControls::Release() {
  // Cleared before the vehicle check because this value lives in the shared settings and outlasts
  // any one vehicle.
  VehicleInputSettings::SetWheelSteer(0);
  VehicleController* car = _vehicle.get();
  if (!car) return;
  car->SetThrottle(0);
  car->SetBrake(0);
  car->SetHandbrake(0);
  car->SetSteer(0);
}

}  // namespace pl
