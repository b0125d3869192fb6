// The level's final parking bay: sized to the selected vehicle, and, each time both its zones
// come to hold the car (front marker in front, rear marker in the rear), it asks the car
// supervisor once to confirm the parking ("CheckParking"). Activated by CheckpointManager after
// the last checkpoint.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

class ParkingZone;
template <typename T>
class Fields;

class FinalCheckpoint : public Component {
 public:
  Handle<ParkingZone> _frontZone;
  Handle<ParkingZone> _rearZone;

  static void Describe(Fields<FinalCheckpoint>& f);
  void Start() override;
  void Update() override;

 private:
  bool _eventIsCalled = false;  // "CheckParking" went out for the current occupation
};

}  // namespace pl
