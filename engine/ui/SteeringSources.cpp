#include "engine/ui/SteeringSources.h"

#include <cmath>

#include "engine/Math.h"
#include "engine/input/Input.h"

namespace pl::ui {
namespace {

struct State {
  float wheel = 0, buttons = 0, mouseTilt = 0;
  bool mouseTiltEnabled = false;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

float SteeringSources::Wheel() {
  return S().wheel;
}
float SteeringSources::Buttons() {
  return S().buttons;
}

float SteeringSources::Tilt() {
  const float device = Input::Tilt();
  const float mouse = S().mouseTiltEnabled ? S().mouseTilt : 0.0f;
  return std::abs(mouse) > std::abs(device) ? mouse : device;
}

void SteeringSources::SetMouseTiltEnabled(bool on) {
  S().mouseTiltEnabled = on;
  if (!on) S().mouseTilt = 0;
}
bool SteeringSources::MouseTiltEnabled() {
  return S().mouseTiltEnabled;
}

void SteeringSources::SetWheel(float value) {
  S().wheel = math::Clamp(value, -1, 1);
}
void SteeringSources::SetButtons(float value) {
  S().buttons = math::Clamp(value, -1, 1);
}
void SteeringSources::SetMouseTilt(float value) {
  S().mouseTilt = math::Clamp(value, -1, 1);
}

void SteeringSources::Reset() {
  S().wheel = S().buttons = S().mouseTilt = 0;
}

}  // namespace pl::ui
