/*
 * Keeps lever and vehicle gear in step both ways: a lever change sets the gear at once, and Update
 * moves the lever when the vehicle reports another gear.
 */
#include "game/controls/GearLever.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Scrollbar.h"
#include "game/controls/PlayerVehicle.h"
#include "game/core/Events.h"

namespace pl {

PL_COMPONENT(GearLever)

void GearLever::Describe(Fields<GearLever>& f) {
  f.Listen(Events::PlayerCarSpawned, &GearLever::FindVehicle);
}

void GearLever::Start() {
  _lever.Reset(GetComponent<ui::Scrollbar>());
  if (ui::Scrollbar* lever = _lever.get()) {
    _listener = lever->onValueChanged.AddListener([this](float v) { LeverMoved(v); });
  }
  FindVehicle();
}

void GearLever::OnDestroy() {
  if (ui::Scrollbar* lever = _lever.get(); lever && _listener != 0) {
    lever->onValueChanged.RemoveListener(_listener);
  }
}

void GearLever::FindVehicle() {
  _vehicle.Reset(PlayerVehicle::Find());
}

void GearLever::LeverMoved(float value) {
  if (!isActiveAndEnabled()) return;
  if (VehicleController* car = _vehicle.get()) car->SetGear(GearAt(value));
}

void GearLever::Update() {
  ui::Scrollbar* lever = _lever.get();
  const VehicleController* car = _vehicle.get();
  if (!lever || !car) return;
  const VehicleGear gear = car->gear();
  // Gears are compared, not positions, so a lever resting at 0.4 stays there while the vehicle is
  // in Drive.
  if (GearAt(lever->value()) == gear) return;
  // This notifies LeverMoved, which only asks for the gear the vehicle already has, so the two do
  // not chase each other.
  lever->SetValue(gear == VehicleGear::Reverse ? 1.0f : 0.0f);
}

}  // namespace pl
