/*
 * Tracks which pointers hold a widget and derives its tint from that. Several fingers count as one
 * hold: OnHoldStart runs for the first, OnHoldEnd when the last lets go or the widget is disabled.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/ui/CanvasGroup.h"

namespace pl::ui {

bool Selectable::IsInteractable() const {
  return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic.Reset(GetComponent<Graphic>());
}

void Selectable::OnDisable() {
  ReleaseAll();
}

void Selectable::OnPointerDown(const PointerEvent& e) {
  if (!IsInteractable()) return;
  if (_heldCount >= static_cast<int>(_heldIds.size())) return;
  for (int i = 0; i < _heldCount; ++i) {
    if (_heldIds[static_cast<size_t>(i)] == e.pointerId) return;
  }
  _heldIds[static_cast<size_t>(_heldCount++)] = e.pointerId;
  if (_heldCount == 1) OnHoldStart(e);
}

void Selectable::OnPointerUp(const PointerEvent& e) {
  for (int i = 0; i < _heldCount; ++i) {
    if (_heldIds[static_cast<size_t>(i)] != e.pointerId) continue;
    // The last id fills the gap, keeping the first _heldCount entries valid; their order does not
    // matter.
    _heldIds[static_cast<size_t>(i)] = _heldIds[static_cast<size_t>(_heldCount - 1)];
    if (--_heldCount == 0) OnHoldEnd();
    return;
  }
}

void Selectable::ReleaseAll() {
  if (_heldCount == 0) return;
  // Zeroed before the callback, so held() is already false inside OnHoldEnd.
  _heldCount = 0;
  OnHoldEnd();
}

Color Selectable::CurrentTint() const {
  if (!IsInteractable()) return disabledColor;
  return held() ? pressedColor : normalColor;
}

PL_COMPONENT(UiBehaviour)
PL_COMPONENT(Selectable)

}  // namespace pl::ui
