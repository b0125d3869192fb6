#include "game/meta/ShowBuyDialogClick.h"

#include "engine/scene/SceneObject.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"
#include "game/meta/Levels.h"

namespace pl {

PL_COMPONENT(ShowBuyDialogClick)

void ShowBuyDialogClick::Describe(Fields<ShowBuyDialogClick>& f) {
  f.Field("vehicle", &ShowBuyDialogClick::vehicle);
  f.Method("Click", &ShowBuyDialogClick::Click);

  f.Listen(Events::RefreshUI, &ShowBuyDialogClick::Refresh);
}

void ShowBuyDialogClick::Start() {
  Refresh();
}

void ShowBuyDialogClick::Refresh() {
  // Deactivating the object unsubscribes it; a later purchase cannot lock a vehicle again.
  if (SaveSystem::IsVehicleUnlocked(vehicle)) gameObject().SetActive(false);
}

void ShowBuyDialogClick::Click() {
  if (Levels* levels = Levels::instance()) levels->ShowBuyDialog(vehicle);
}

}  // namespace pl
