// A button of the level list that offers a vehicle for sale (the BUY button of a locked
// vehicle's page): it opens the list's buy dialog for its vehicle through Levels. Scene
// buttons bind parameterless calls, so the vehicle index is a field beside it. The button shows
// only while that vehicle is locked.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

class ShowBuyDialogClick : public Component {
 public:
  int vehicle = 0;  // vehicle index offered

  static void Describe(Fields<ShowBuyDialogClick>& f);

  void Click();
  void Refresh();

  void Start() override;
};

}  // namespace pl
