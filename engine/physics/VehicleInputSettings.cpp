/*
 * Keeps one process-wide steering state behind static accessors. The setters write it, and
 * steeringSource reduces the two flags to the one source that VehicleController reads on each
 * fixed step.
 */
#include "engine/physics/VehicleInputSettings.h"

#include <algorithm>

namespace pl {
namespace {

struct VehicleInputState {
  bool wheel = false;
  bool tilt = false;
  float wheelSteer = 0;
};

VehicleInputState& InputSettings() {
  // Created on first use, so static initialisers elsewhere can already call the accessors.
  static VehicleInputState state;
  return state;
}

}  // namespace

bool VehicleInputSettings::useSteeringWheel() {
  return InputSettings().wheel;
}
void VehicleInputSettings::SetUseSteeringWheel(bool on) {
  InputSettings().wheel = on;
}
bool VehicleInputSettings::useTilt() {
  return InputSettings().tilt;
}
void VehicleInputSettings::SetUseTilt(bool on) {
  InputSettings().tilt = on;
}

VehicleInputSettings::Source VehicleInputSettings::steeringSource() {
  if (InputSettings().wheel) return Source::SteeringWheel;
  if (InputSettings().tilt) return Source::Tilt;
  return Source::Buttons;
}

float VehicleInputSettings::wheelSteer() {
  return InputSettings().wheelSteer;
}
void VehicleInputSettings::SetWheelSteer(float value) {
  InputSettings().wheelSteer = std::clamp(value, -1.0f, 1.0f);
}

void VehicleInputSettings::Reset() {
  // Assigning a fresh state also resets fields added later, as long as they have default
  // initialisers.
  InputSettings() = VehicleInputState{};
}

}  // namespace pl
