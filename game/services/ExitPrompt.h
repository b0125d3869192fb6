// The garage's back key: with no dialog open it is the exit button of the exit advert, which
// shows the house advert as the exit prompt or, with nothing to show, quits. `exitItems` (the
// prompt's EXIT button) are shown only for the prompt, not for the advert shown on arrival.
// A back key that closes a dialog never also opens the prompt: whether a dialog was open is
// taken before the dialog stack's own step runs.
#pragma once

#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class Dialogs;
class HouseAd;

class ExitPrompt : public Component {
 public:
  Handle<::pl::Dialogs> Dialogs;
  Handle<HouseAd> exitAd;                      // the advert with isExitAd set
  std::vector<Handle<SceneObject>> exitItems;  // shown when the prompt opens

  static void Describe(Fields<ExitPrompt>& f);

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  bool _dialogOpen = false;  // a dialog was open when this frame began
};

}  // namespace pl
