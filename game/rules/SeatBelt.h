// The seat-belt button of the driving screen: one press buckles up for the rest of the attempt
// (StaticHelper.seatBeltOn, which the car supervisor's periodic check reads) with a buckle
// sound, and the button removes itself once that sound has ended. There is no unbuckling.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

class AudioSource;
template <typename T>
class Fields;

class SeatBelt : public Component {
 public:
  Handle<AudioSource> audioSource;  // the buckle sound, on the button's own object
  bool clicked = false;

  // Bound to the button's click in the scene.
  void Click();

  static void Describe(Fields<SeatBelt>& f);
  void Start() override;
  void Update() override;
};

}  // namespace pl
