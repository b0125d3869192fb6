/*
 * Start adds the listener that stores a changed value, then selects the stored mode. The listener
 * ignores the number it is passed and reads the drop-down through its handle.
 */
#include "game/meta/SettingsSteering.h"

#include "engine/ui/Dropdown.h"
#include "game/core/SaveSystem.h"

namespace pl {

PL_COMPONENT(SettingsSteering)

void SettingsSteering::Describe(Fields<SettingsSteering>& f) {
  f.Method("Destroy", &SettingsSteering::Destroy);
}

void SettingsSteering::Start() {
  dropdown = GetComponent<ui::Dropdown>();
  ui::Dropdown* list = dropdown.get();
  if (!list) return;
  list->onValueChanged.AddListener([this](int) {
    if (const ui::Dropdown* d = dropdown.get()) myDropdownValueChangedHandler(*d);
  });
  list->SetValue(SaveSystem::GetSteering());
}

void SettingsSteering::myDropdownValueChangedHandler(const ui::Dropdown& target) {
  SaveSystem::SetSteering(target.value());
}

void SettingsSteering::Destroy() {
  // This clears the drop-down's whole listener list, including any listeners that other components
  // added.
  if (ui::Dropdown* list = dropdown.get()) list->onValueChanged.RemoveAllListeners();
}

}  // namespace pl
