/*
 * Start fills the input field from the save store and adds a listener that passes each finished
 * edit to LockInput, which writes it back to the store.
 */
#include "game/meta/LicensePlateName.h"

#include <string>

#include "engine/ui/InputField.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"

namespace pl {

PL_COMPONENT(LicensePlateName)

void LicensePlateName::Start() {
  _inputField = GetComponent<ui::InputField>();
  ui::InputField* input = _inputField.get();
  if (!input) return;
  // The field can outlive this component (a component removed on its own).
  input->onEndEdit.AddListener([self = Handle<LicensePlateName>(this)](const std::string&) {
    LicensePlateName* plate = self.get();
    ui::InputField* field = plate ? plate->_inputField.get() : nullptr;
    if (field) plate->LockInput(*field);
  });
  input->SetText(SaveSystem::GetPlateName());
}

void LicensePlateName::LockInput(ui::InputField& input) {
  SaveSystem::SetPlateName(input.text());
  // Read back from the store, so the field shows what was actually kept.
  input.SetText(SaveSystem::GetPlateName());
  // Raised only after the store is written, because PlateText reads the name from there when it
  // hears this event.
  EventManager::Trigger(Events::RefreshPlate);
}

}  // namespace pl
