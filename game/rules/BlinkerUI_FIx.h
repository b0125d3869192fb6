// Moves the two indicator buttons and the seat-belt button out of the way of the on-screen
// steering wheel when the player drives with it (saved steering option 2); with the other
// options the scene's own places stay. Runs once, before the driving screen's first frame.
#pragma once

#include "engine/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

template <typename T>
class Fields;

class BlinkerUI_FIx : public Component {
 public:
  static constexpr int kSteeringWheelOption = 2;
  // Anchored positions (canvas units) beside the steering wheel.
  static constexpr Vec2 kLeftPosition{90, 230};
  static constexpr Vec2 kRightPosition{180, 230};
  static constexpr Vec2 kSeatBeltPosition{85, 240};

  Handle<SceneObject> blinkerLeft;
  Handle<SceneObject> blinkerRight;
  Handle<SceneObject> seatbeltButton;

  static void Describe(Fields<BlinkerUI_FIx>& f);
  void Start() override;
};

}  // namespace pl
