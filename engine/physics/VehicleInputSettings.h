// The process-wide steering switches of the vehicle controls: whether the on-screen steering
// wheel or the device tilt steers the player's vehicle; with both off the on-screen buttons do
// (the game calls VehicleController::SetSteer). The game writes the flags from the saved
// steering option when it places the vehicle; the on-screen wheel writes its position here.
// Static state: it survives scene changes, like the setting it mirrors.
#pragma once

namespace pl {

class VehicleInputSettings {
 public:
  enum class Source { Buttons, Tilt, SteeringWheel };

  static bool useSteeringWheel();
  static void SetUseSteeringWheel(bool on);
  static bool useTilt();
  static void SetUseTilt(bool on);
  // The wheel flag wins when both are on (a player who went from tilt to wheel).
  static Source steeringSource();

  // Position of the on-screen steering wheel, -1 (full left) .. 1 (full right); clamped.
  static float wheelSteer();
  static void SetWheelSteer(float value);

  // Both flags off, wheel centred (program start, tests).
  static void Reset();
};

}  // namespace pl
