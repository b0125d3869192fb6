/*
 * Hands the page number to the scroller without a range check of its own, and does nothing when no
 * scroller is set.
 */
#include "game/meta/ScrollVehicles.h"

#include "engine/ui/PageSnapScroller.h"

namespace pl {

PL_COMPONENT(ScrollVehicles)

void ScrollVehicles::Describe(Fields<ScrollVehicles>& f) {
  f.Field("scroller", &ScrollVehicles::scroller);
}

void ScrollVehicles::SwitchView(int view) {
  if (ui::PageSnapScroller* list = scroller.get()) list->GoToPage(view);
}

}  // namespace pl
