#include "game/core/EventSample.h"

#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "game/core/EventManager.h"

namespace pl {

PL_COMPONENT(EventSample)

void EventSample::Awake() {
  _button = GetComponent<ui::Button>();
  if (!_button) {
    Log::Warning(
        "EventSample on {}: no Button on this object, so \"{}\" is never raised; add a "
        "Button beside it",
        gameObject().Path(), MethodName);
  }
}

void EventSample::Call() {
  ui::Button* button = _button.get();
  if (!button || !button->enabled()) return;
  EventManager::Trigger(MethodName);
}

}  // namespace pl
