#include "game/rules/BlinkerSteering.h"

#include "engine/physics/WheelCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(BlinkerSteering)

void BlinkerSteering::Describe(Fields<BlinkerSteering>& f) {
  f.Field("leftBlinkerButton", &BlinkerSteering::leftBlinkerButton);
  f.Field("rightBlinkerButton", &BlinkerSteering::rightBlinkerButton);
}

void BlinkerSteering::Update() {
  StaticHelper* run = StaticHelper::instance();
  if (!run || (!run->leftIndicator && !run->rightIndicator)) return;
  const auto* wheel = dynamic_cast<const WheelCollider*>(run->wheelCollider.get());
  if (!wheel) return;
  const float angle = wheel->steerAngle();  // degrees, positive to the right
  // Going through the button keeps the cancel identical to a tap: its bound click decides.
  if (run->leftIndicator && angle > kCancelAngle) {
    if (ui::Button* button = leftBlinkerButton.get()) button->Click();
  } else if (run->rightIndicator && angle < -kCancelAngle) {
    if (ui::Button* button = rightBlinkerButton.get()) button->Click();
  }
}

}  // namespace pl
