// A button that opens one dialog of its scene's stack, the number set in the scene beside it
// (the garage's settings panel). Scene buttons bind parameterless calls, so the number is a
// field rather than an argument.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class Dialogs;

class ShowDialogClick : public Component {
 public:
  Handle<::pl::Dialogs> Dialogs;  // the scene's dialog stack
  int dialogNumber = 0;

  static void Describe(Fields<ShowDialogClick>& f);

  void Click();
};

}  // namespace pl
