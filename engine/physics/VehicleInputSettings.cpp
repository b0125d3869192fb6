#include "engine/physics/VehicleInputSettings.h"

#include <algorithm>

namespace pl {
namespace {

struct State {
  bool wheel = false;
  bool tilt = false;
  float wheelSteer = 0;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

bool VehicleInputSettings::useSteeringWheel() {
  return S().wheel;
}
void VehicleInputSettings::SetUseSteeringWheel(bool on) {
  S().wheel = on;
}
bool VehicleInputSettings::useTilt() {
  return S().tilt;
}
void VehicleInputSettings::SetUseTilt(bool on) {
  S().tilt = on;
}

VehicleInputSettings::Source VehicleInputSettings::steeringSource() {
  if (S().wheel) return Source::SteeringWheel;
  if (S().tilt) return Source::Tilt;
  return Source::Buttons;
}

float VehicleInputSettings::wheelSteer() {
  return S().wheelSteer;
}
void VehicleInputSettings::SetWheelSteer(float value) {
  S().wheelSteer = std::clamp(value, -1.0f, 1.0f);
}

void VehicleInputSettings::Reset() {
  S() = State{};
}

}  // namespace pl
