// Where the on-screen and emulated steering inputs meet: the on-screen SteeringWheel, the
// on-screen steer buttons (SteerButton) and the tilt (the device's, or on the desktop the
// keys, a script, or the mouse) each give a value -1 (left) .. 1 (right). VehicleInputSettings'
// steering-wheel and tilt flags choose which of Wheel(), Tilt() and Buttons() steers.
#pragma once

namespace pl::ui {

class SteeringSources {
 public:
  // The on-screen wheel of the running scene; 0 when none is shown.
  static float Wheel();
  // The steer buttons held now, left -1 and right +1 added up, clamped.
  static float Buttons();
  // Input's tilt (device, script, or the steer keys), or the mouse tilt when that is on and
  // further from 0.
  static float Tilt();

  // Mouse tilt: while the primary pointer is held on no widget, its horizontal distance from
  // the canvas centre tilts, fully at kMouseTiltPixels.
  static void SetMouseTiltEnabled(bool on);
  static bool MouseTiltEnabled();
  static constexpr float kMouseTiltPixels = 320;

  // Written by the UI.
  static void SetWheel(float value);
  static void SetButtons(float value);
  static void SetMouseTilt(float value);
  // Back to rest (a scene without UI, tests); the mouse-tilt switch is kept.
  static void Reset();
};

}  // namespace pl::ui
