// A hidden volume of a lesson that rewards the driver for following the instructions: the
// first time the player's car leaves it, the XP feed gets the award; later exits give nothing,
// and an award the feed did not count (free driving, rewind) is lost for the attempt.
#pragma once

#include "engine/scene/Component.h"

namespace pl {

template <typename T>
class Fields;

class FollowingInstructions : public Component {
 public:
  int points = 30;
  bool awarded = false;

  static void Describe(Fields<FollowingInstructions>& f);
  void OnTriggerExit(Collider& other) override;
};

}  // namespace pl
