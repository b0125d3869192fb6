#include "game/core/EventSample.h"

#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"

namespace pl {

PL_COMPONENT(EventSample)

void EventSample::Describe(Fields<EventSample>& f) {
  // The scene names the event as text; a misspelt name would be a button that silently does
  // nothing, so it is a load error instead.
  f.Custom("MethodName", [](EventSample& s, const Json& j, LoadContext& ctx) {
    FieldCodec<std::string>::Read(j, s.MethodName, ctx);
    if (Events::IsKnown(s.MethodName)) return;
    std::string known;
    for (std::string_view name : Events::All) (known += known.empty() ? "" : ", ") += name;
    throw FieldError("names no event \"" + s.MethodName + "\" (events: " + known + ")");
  });
  f.Method("Call", &EventSample::Call);
}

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
