/*
 * The stored units are shown before the listener is added, and the listener captures nothing, so
 * it does not depend on this component staying alive.
 */
#include "game/meta/SettingsUnits.h"

#include "engine/ui/Dropdown.h"
#include "game/core/SaveSystem.h"

namespace pl {

PL_COMPONENT(SettingsUnits)

void SettingsUnits::Describe(Fields<SettingsUnits>&) {}

void SettingsUnits::Start() {
  auto* list = GetComponent<ui::Dropdown>();
  if (!list) return;
  list->SetValueWithoutNotify(SaveSystem::GetSpeedUnits());
  list->onValueChanged.AddListener([](int units) { SaveSystem::SetSpeedUnits(units); });
}

}  // namespace pl
