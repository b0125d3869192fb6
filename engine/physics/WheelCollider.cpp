#include "engine/physics/WheelCollider.h"

#include "engine/physics/VehicleController.h"

namespace pl {

PL_COMPONENT(WheelCollider)

// The vehicle builds its Bullet wheels from the wheels enabled at the time, so a wheel coming or
// going has it rebuild.
void WheelCollider::OnEnable() {
  if (auto* v = GetComponentInParent<VehicleController>()) v->WheelsChanged();
}

void WheelCollider::OnDisable() {
  _grounded = false;
  _rpm = 0;
  if (auto* v = GetComponentInParent<VehicleController>()) v->WheelsChanged();
}

}  // namespace pl
