/*
 * Registers with UiSystem while enabled and reports a steering share read from the Button on the
 * same object.
 */
#include "engine/ui/SteerButton.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace pl::ui {

void SteerButton::OnEnable() {
  scene().System<UiSystem>().AddSteerButton(*this);
}

void SteerButton::OnDisable() {
  if (auto* ui = scene().FindSystem<UiSystem>()) ui->RemoveSteerButton(*this);
}

float SteerButton::Contribution() const {
  const Button* b = GetComponent<Button>();
  // A missing, disabled or released Button gives 0.
  return b && b->isActiveAndEnabled() && b->held() ? direction : 0.0f;
}

PL_COMPONENT(SteerButton)

}  // namespace pl::ui
