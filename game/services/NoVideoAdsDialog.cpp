/*
 * The event and calls bound by name both land in ShowDialog, which passes the notice's number to
 * the dialog stack.
 */
#include "game/services/NoVideoAdsDialog.h"

#include "engine/log/Log.h"
#include "game/core/Events.h"
#include "game/ui/Dialogs.h"

namespace pl {

PL_COMPONENT(NoVideoAdsDialog)

void NoVideoAdsDialog::Describe(Fields<NoVideoAdsDialog>& f) {
  f.Field("Dialogs", &NoVideoAdsDialog::Dialogs);
  f.Field("noVideoAdsDialog", &NoVideoAdsDialog::noVideoAdsDialog);
  f.Method("ShowDialog", &NoVideoAdsDialog::ShowDialog);
  f.Listen(Events::NoVideoAdsDialog, &NoVideoAdsDialog::ShowDialog);
}

void NoVideoAdsDialog::ShowDialog() {
  // With no stack behind the handle the request is dropped, and the warning gives this object's
  // path.
  if (::pl::Dialogs* d = Dialogs.get()) {
    d->ShowDialog(noVideoAdsDialog);
  } else {
    Log::Warning("{}: no dialog stack set for the no-video notice", gameObject().Path());
  }
}

}  // namespace pl
