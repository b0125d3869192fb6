/*
 * Opens the exit advert on the back key in two steps per frame: Update samples whether a dialog is
 * showing, and LateUpdate acts on that sample.
 */
#include "game/services/ExitPrompt.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "game/services/HouseAd.h"
#include "game/ui/Dialogs.h"

namespace pl {

PL_COMPONENT(ExitPrompt)

void ExitPrompt::Describe(Fields<ExitPrompt>& f) {
  f.Field("Dialogs", &ExitPrompt::Dialogs);
  f.Field("exitAd", &ExitPrompt::exitAd);
  f.Field("exitItems", &ExitPrompt::exitItems);
  // Before the dialog stack, which closes the topmost dialog on the same key.
  f.ExecutionOrder(-200);
}

void ExitPrompt::Start() {
  for (const Handle<SceneObject>& item : exitItems) {
    if (SceneObject* o = item.get()) o->SetActive(false);
  }
}

void ExitPrompt::Update() {
  const ::pl::Dialogs* d = Dialogs.get();
  _dialogOpen = d && d->IsShowing();
}

void ExitPrompt::LateUpdate() {
  if (_dialogOpen || !Input::BackPressed()) return;
  HouseAd* ad = exitAd.get();
  if (!ad) return;
  for (const Handle<SceneObject>& item : exitItems) {
    // Switched on before ClickExit, which either opens the prompt or quits; without an advert the
    // items stay as they were.
    if (SceneObject* o = item.get()) o->SetActive(true);
  }
  ad->ClickExit();
}

}  // namespace pl
