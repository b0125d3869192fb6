// Puts the player's vehicle in the gear the driving screen's gear lever shows: a vertical
// scroll bar with Drive at the bottom and Reverse at the top (the upper side of GearChange).
// The keyboard's R key changes the vehicle's gear behind the lever's back, so each frame the
// lever is moved to the vehicle's gear when the two disagree; that move notifies like a drag,
// so GearChange raises its one camera event for the crossing. Sits beside the Scrollbar.
#pragma once

#include "engine/physics/VehicleController.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/UiEvent.h"
#include "game/controls/GearChange.h"

namespace pl {

template <typename T>
class Fields;
namespace ui {
class Scrollbar;
}

class GearLever : public Component {
 public:
  // The gear the lever shows at `leverValue` (0..1): the camera turns at the same point.
  static VehicleGear GearAt(float leverValue) {
    return leverValue >= GearChange::kReverseFrom ? VehicleGear::Reverse : VehicleGear::Drive;
  }

  // Looks the player's vehicle up again (before the first frame and on "PlayerCarSpawned").
  void FindVehicle();

  static void Describe(Fields<GearLever>& f);
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void LeverMoved(float value);

  Handle<ui::Scrollbar> _lever;
  Handle<VehicleController> _vehicle;
  ui::ListenerId _listener = 0;
};

}  // namespace pl
