/*
 * Passes each pointer callback on to the event bound for it. A press also selects this trigger in
 * UiSystem and sets the flag that makes Update fire onUpdateSelected, until Deselect or OnDisable
 * clears it.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"

namespace pl::ui {

void EventTrigger::Update() {
  if (_selected) onUpdateSelected.Invoke(*this, "EventTrigger.onUpdateSelected");
}

void EventTrigger::OnPointerDown(const PointerEvent&) {
  scene().System<UiSystem>().Select(this);
  // Set after Select, so a Deselect during that call cannot undo it.
  _selected = true;
  onPointerDown.Invoke(*this, "EventTrigger.onPointerDown");
}

void EventTrigger::OnPointerUp(const PointerEvent&) {
  onPointerUp.Invoke(*this, "EventTrigger.onPointerUp");
}

void EventTrigger::OnPointerClick(const PointerEvent&) {
  onPointerClick.Invoke(*this, "EventTrigger.onPointerClick");
}

void EventTrigger::OnBeginDrag(const PointerEvent&) {
  onBeginDrag.Invoke(*this, "EventTrigger.onBeginDrag");
}

void EventTrigger::OnDrag(const PointerEvent&) {
  onDrag.Invoke(*this, "EventTrigger.onDrag");
}

void EventTrigger::OnEndDrag(const PointerEvent&) {
  onEndDrag.Invoke(*this, "EventTrigger.onEndDrag");
}

PL_COMPONENT(EventTrigger)

}  // namespace pl::ui
