// Shows the stored coin balance in the garage, the level list and the driving screen. Redraws
// before its first frame and on "RefreshCoins" (heard only while enabled). A refresh that fails
// (no text yet, an unreadable store) leaves the display as it was.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Text;
}

class CoinsHUD : public Component {
 public:
  // Where the balance is written; left unset, the text on this object is taken before the
  // first frame.
  Handle<ui::Text> coinsValue;

  static void Describe(Fields<CoinsHUD>& f);

  void RefreshCoins();

  void Start() override;
};

}  // namespace pl
