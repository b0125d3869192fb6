// The hidden red-light check volume just past a traffic light's stop line. Its light switches
// it on only while red; the player's car driving into it raises "SemaphoreInfraction", which the
// junction's judging area (SemaphoreArea) turns into a penalty when the car leaves.
#pragma once

#include "engine/scene/Component.h"

namespace pl {

template <typename T>
class Fields;

class StopAreaSemaphore : public Component {
 public:
  bool _isEntered = false;        // kept for stored levels; nothing reads it
  bool enableMinusPoints = true;  // kept for stored levels; the judging area's flag decides

  static void Describe(Fields<StopAreaSemaphore>& f);
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace pl
