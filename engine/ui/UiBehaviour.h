// Base of the UI components that answer touches (buttons, scroll bars, the page list, the
// steering wheel). The UI system sends a touch to the first one, from the topmost graphic under
// the finger up through its parents, that takes presses, and a drag to the first that takes
// drags; each pointer keeps its widget until it goes up, so several fingers work at once.
#pragma once

#include <cstdint>

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace pl::ui {

struct PointerEvent {
  int64_t pointerId = 0;
  Vec2 position{0, 0};       // canvas pixels
  Vec2 pressPosition{0, 0};  // where this pointer went down, canvas pixels
  Vec2 delta{0, 0};          // canvas pixels moved since the last event of this pointer
};

class UiBehaviour : public Component {
 public:
  virtual bool TakesPress() const { return false; }
  virtual bool TakesDrag() const { return false; }
  // Drags from the first movement instead of after the drag threshold (a lever, a wheel).
  virtual bool DragsAtOnce() const { return false; }
  // Graphics of this object and below are drawn and hit only inside its rectangle.
  virtual bool ClipsChildren() const { return false; }

  virtual void OnPointerDown(const PointerEvent&) {}
  // Always sent to the widget the pointer went down on, wherever it goes up.
  virtual void OnPointerUp(const PointerEvent&) {}
  // The pointer went down and up on this widget with no drag taken by another.
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}

  UiRect rect() const { return RectTransform::RectOf(gameObject()); }
};

}  // namespace pl::ui
