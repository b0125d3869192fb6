// Shows the run's points tally (the driving screen, the completed dialog): redrawn before its
// first frame and on "RefreshCoins"; on "RefreshCoinsAwarded", after a double-cash video has
// paid, the tally plus the doubled amount. Listens only while enabled; a refresh that fails
// leaves the display as it was.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Text;
}

class UI_Coins : public Component {
 public:
  static void Describe(Fields<UI_Coins>& f);
  // Shows pointsWon.
  void Refresh();
  // Shows pointsWon + pointsToDouble when there is something to double; otherwise leaves the
  // text as it is.
  void RefreshAwarded();

  void Start() override;

 private:
  Handle<ui::Text> _text;  // taken before the first frame
};

}  // namespace pl
