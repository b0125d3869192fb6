/*
 * Keeps the latest steering values in one shared static state: the setters clamp and store, the
 * getters read back. Tilt alone combines two inputs, the device's and the mouse's, at the moment
 * it is read.
 */
#include "engine/ui/SteeringSources.h"

#include <cmath>

#include "engine/Math.h"
#include "engine/input/Input.h"

namespace pl::ui {
namespace {

struct SteeringState {
  float wheel = 0, buttons = 0, mouseTilt = 0;
  bool mouseTiltEnabled = false;
};

SteeringState& Steering() {
  static SteeringState state;
  return state;
}

}  // namespace

float SteeringSources::Wheel() {
  return Steering().wheel;
}
float SteeringSources::Buttons() {
  return Steering().buttons;
}

float SteeringSources::Tilt() {
  const float device = Input::Tilt();
  const float mouse = Steering().mouseTiltEnabled ? Steering().mouseTilt : 0.0f;
  // The larger deflection wins whatever its sign: mouse -0.6 against device 0.4 gives -0.6. A tie
  // goes to the device.
  return std::abs(mouse) > std::abs(device) ? mouse : device;
}

void SteeringSources::SetMouseTiltEnabled(bool on) {
  Steering().mouseTiltEnabled = on;
  // Zeroed so that switching back on does not revive an old tilt.
  if (!on) Steering().mouseTilt = 0;
}
bool SteeringSources::MouseTiltEnabled() {
  return Steering().mouseTiltEnabled;
}

void SteeringSources::SetWheel(float value) {
  Steering().wheel = math::Clamp(value, -1, 1);
}
void SteeringSources::SetButtons(float value) {
  Steering().buttons = math::Clamp(value, -1, 1);
}
void SteeringSources::SetMouseTilt(float value) {
  Steering().mouseTilt = math::Clamp(value, -1, 1);
}

void SteeringSources::Reset() {
  Steering().wheel = Steering().buttons = Steering().mouseTilt = 0;
}

}  // namespace pl::ui
