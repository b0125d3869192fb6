// The notice shown when the player asks for a coin video and none is ready: while enabled it
// listens to "NoVideoAdsDialog" and opens its dialog on the scene's dialog stack. The dialog
// stack and the notice's number are set in the scene.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class Dialogs;

class NoVideoAdsDialog : public Component {
 public:
  Handle<::pl::Dialogs> Dialogs;  // the scene's dialog stack
  int noVideoAdsDialog = 0;       // number of the notice in that stack's table

  static void Describe(Fields<NoVideoAdsDialog>& f);

  void ShowDialog();
};

}  // namespace pl
