/*
 * Turns a button press into a ShowDialog call on the stack the handle refers to, or into a logged
 * warning when the handle gives none.
 */
#include "game/ui/ShowDialogClick.h"

#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/ui/Dialogs.h"

namespace pl {

PL_COMPONENT(ShowDialogClick)

void ShowDialogClick::Describe(Fields<ShowDialogClick>& f) {
  f.Field("Dialogs", &ShowDialogClick::Dialogs);
  f.Field("dialogNumber", &ShowDialogClick::dialogNumber);
  f.Method("Click", &ShowDialogClick::Click);
}

void ShowDialogClick::Click() {
  // The member Dialogs hides the class of the same name here, hence the qualified type.
  if (::pl::Dialogs* d = Dialogs.get()) {
    d->ShowDialog(dialogNumber);
  } else {
    Log::Warning("{}: no dialog stack set to open dialog {}", gameObject().Path(), dialogNumber);
  }
}

}  // namespace pl
