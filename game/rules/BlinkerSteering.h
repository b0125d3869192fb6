// Cancels a turn indicator by itself once the driver steers the other way: more than 10 degrees
// of front-left wheel angle against the indicated side presses that indicator's button again,
// exactly as a tap would. One per driving screen, beside the indicator buttons.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

template <typename T>
class Fields;
namespace ui {
class Button;
}

class BlinkerSteering : public Component {
 public:
  // Degrees of steer angle beyond which an indicator is cancelled; exactly this cancels nothing.
  static constexpr float kCancelAngle = 10.0f;

  Handle<ui::Button> leftBlinkerButton;
  Handle<ui::Button> rightBlinkerButton;

  static void Describe(Fields<BlinkerSteering>& f);
  void Update() override;
};

}  // namespace pl
