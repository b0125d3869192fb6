// One trigger volume of a parking bay or a wait point: knows whether the matching marker of
// the player's car (its front or its rear) is inside. FinalCheckpoint and WaitPoint poll
// GetState; leaving raises "OutOfWaitPoint", which resets any running wait-point countdown.
#pragma once

#include "engine/scene/Component.h"
#include "game/level/ParkingZoneType.h"

namespace pl {

template <typename T>
class Fields;

class ParkingZone : public Component {
 public:
  ParkingZoneType _type = ParkingZoneType::Default;

  bool GetState() const { return _isEntered; }

  static void Describe(Fields<ParkingZone>& f);
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  bool _isEntered = false;
};

}  // namespace pl
