// Blanks a control image of the driving screen (the steering wheel) while the run is stopped:
// transparent on "StopGame", "RestartByCollision" and "SuccessfulParking", opaque white again
// on "ResumeGame" and "StopRewind". Listens only while enabled; keeps no state of its own.
#pragma once

#include "engine/scene/Component.h"

namespace pl {

template <typename T>
class Fields;

class SteeringFix : public Component {
 public:
  // White with alpha 0.
  void Hide();
  // Opaque white.
  void Show();

  static void Describe(Fields<SteeringFix>& f);
};

}  // namespace pl
