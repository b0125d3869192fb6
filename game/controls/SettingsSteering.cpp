#include "game/controls/SettingsSteering.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Dropdown.h"
#include "game/core/SaveSystem.h"

namespace pl {

PL_COMPONENT(SettingsSteering)

void SettingsSteering::Describe(Fields<SettingsSteering>& f) {
  f.Method("Destroy", &SettingsSteering::Destroy);
}

void SettingsSteering::Start() {
  dropdown.Reset(GetComponent<ui::Dropdown>());
  ui::Dropdown* list = dropdown.get();
  if (!list) return;
  list->onValueChanged.AddListener([this, list](int) { myDropdownValueChangedHandler(*list); });
  // Shown through the notification, like a choice: a stored value that differs from the one
  // authored is written back unchanged.
  list->SetValue(SaveSystem::GetSteering());
}

void SettingsSteering::myDropdownValueChangedHandler(ui::Dropdown& target) {
  SaveSystem::SetSteering(target.value());
}

void SettingsSteering::Destroy() {
  if (ui::Dropdown* list = dropdown.get()) list->onValueChanged.RemoveAllListeners();
}

}  // namespace pl
