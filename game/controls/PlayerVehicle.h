// Finds the vehicle the on-screen controls drive: the one VehicleSelection holds for the saved
// vehicle number. The driving controls, the gear lever and the speed display look it up before
// their first frame and again on "PlayerCarSpawned", and keep a handle between times, so no
// frame reads the preferences store.
#pragma once

namespace pl {

class VehicleController;

class PlayerVehicle {
 public:
  PlayerVehicle() = delete;

  // The selected vehicle's controller, or nullptr when the scene has no VehicleSelection or the
  // selected vehicle carries none. A saved number without a vehicle is a content error and
  // throws (VehicleSelection names the entries it has).
  static VehicleController* Find();
};

}  // namespace pl
