// Moves the garage's page list of vehicles (a PageSnapScroller) to a page, for a selector or a
// button that picks a vehicle by number.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class PageSnapScroller;
}

class ScrollVehicles : public Component {
 public:
  Handle<ui::PageSnapScroller> scroller;  // the garage's page list

  static void Describe(Fields<ScrollVehicles>& f);

  void SwitchView(int view);
};

}  // namespace pl
