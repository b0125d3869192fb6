/*
 * At start, and only with the steering-wheel option saved, gives three buttons fixed anchored
 * positions through Place.
 */
#include "game/rules/BlinkerUI_FIx.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SaveSystem.h"

namespace pl {
namespace {

// Skips a button whose handle is empty or whose object has no RectTransform, so one missing button
// does not stop the others from moving.
void Place(const Handle<SceneObject>& button, const Vec2& position) {
  SceneObject* object = button.get();
  if (!object) return;
  if (auto* rect = object->GetComponent<ui::RectTransform>()) rect->anchoredPosition = position;
}

}  // namespace

PL_COMPONENT(BlinkerUI_FIx)

void BlinkerUI_FIx::Describe(Fields<BlinkerUI_FIx>& f) {
  f.Field("blinkerLeft", &BlinkerUI_FIx::blinkerLeft);
  f.Field("blinkerRight", &BlinkerUI_FIx::blinkerRight);
  f.Field("seatbeltButton", &BlinkerUI_FIx::seatbeltButton);
}

void BlinkerUI_FIx::Start() {
  if (SaveSystem::GetSteering() != kSteeringWheelOption) return;
  Place(blinkerLeft, kLeftPosition);
  Place(blinkerRight, kRightPosition);
  Place(seatbeltButton, kSeatBeltPosition);
}

}  // namespace pl
