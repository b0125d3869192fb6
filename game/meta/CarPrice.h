// The price on a buy or not-enough-coins dialog: each time the label is enabled (its dialog
// opens) it writes the run state's currentPrice, which the garage and the level list set just
// before they open the dialog.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Text;
}

class CarPrice : public Component {
 public:
  Handle<ui::Text> text;  // the label; the text element on this object when unset

  static void Describe(Fields<CarPrice>& f);

  void RefreshPrice();

  void OnEnable() override;
};

}  // namespace pl
