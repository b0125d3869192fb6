// The confirm button of the level list's buy dialog: buys the vehicle whose dialog is open
// (Levels checks the balance once more) and closes every dialog, bought or not.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class Dialogs;

class ClickHandle : public Component {
 public:
  Handle<::pl::Dialogs> Dialogs;  // the scene's dialog stack

  static void Describe(Fields<ClickHandle>& f);

  void BuyCar();
};

}  // namespace pl
