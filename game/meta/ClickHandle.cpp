/*
 * Forwards a button press to the level list and then to the dialog stack.
 */
#include "game/meta/ClickHandle.h"

#include "game/meta/Levels.h"
#include "game/ui/Dialogs.h"

namespace pl {

PL_COMPONENT(ClickHandle)

void ClickHandle::Describe(Fields<ClickHandle>& f) {
  f.Field("Dialogs", &ClickHandle::Dialogs);
  f.Method("BuyCar", &ClickHandle::BuyCar);
}

void ClickHandle::BuyCar() {
  // The purchase comes first, while its dialog is still open.
  if (Levels* levels = Levels::instance()) levels->DoUnlockVehicleClick();
  if (::pl::Dialogs* dialogs = Dialogs.get()) dialogs->CloseAllDialogs(true);
}

}  // namespace pl
