/*
 * Sends pointer and scripted clicks through one check before onClick fires; hold events skip it,
 * so a button disabled while held can still report its release.
 */
#include "engine/ui/Button.h"

namespace pl::ui {

void Button::Click() {
  if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke(*this, "Button.onClick");
}

void Button::OnPointerClick(const PointerEvent&) {
  Click();
}

void Button::OnHoldStart(const PointerEvent&) {
  onPointerDown.Invoke(*this, "Button.onPointerDown");
}

void Button::OnHoldEnd() {
  onPointerUp.Invoke(*this, "Button.onPointerUp");
}

PL_COMPONENT(Button)

}  // namespace pl::ui
