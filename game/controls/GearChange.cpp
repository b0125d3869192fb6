/*
 * Listens to the scroll bar on its own object and turns a stream of lever values into one camera
 * event per crossing of kReverseFrom. The backCamera flag remembers the side last announced.
 */
#include "game/controls/GearChange.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Scrollbar.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"

namespace pl {

PL_COMPONENT(GearChange)

void GearChange::Describe(Fields<GearChange>& f) {
  f.Field("backCamera", &GearChange::backCamera);
  f.Method("ValueChangeCheck", &GearChange::ValueChangeCheck);
}

void GearChange::Start() {
  scroll.Reset(GetComponent<ui::Scrollbar>());
  if (ui::Scrollbar* lever = scroll.get()) {
    _listener = lever->onValueChanged.AddListener([this](float) { ValueChangeCheck(); });
  }
}

void GearChange::OnDestroy() {
  // The listener captures this component, so it must not outlive it on the scroll bar.
  if (ui::Scrollbar* lever = scroll.get(); lever && _listener != 0) {
    lever->onValueChanged.RemoveListener(_listener);
  }
}

void GearChange::ValueChangeCheck() {
  const ui::Scrollbar* lever = scroll.get();
  if (!lever) return;
  // Going from 0.7 to 0.75 raises the event and clears the flag; moving on to 0.9 then returns
  // early.
  if (lever->value() >= kReverseFrom) {
    if (!backCamera) return;
    backCamera = false;
    EventManager::Trigger(Events::SwitchFrontCamera);
  } else {
    if (backCamera) return;
    backCamera = true;
    EventManager::Trigger(Events::SwitchBackCamera);
  }
}

}  // namespace pl
