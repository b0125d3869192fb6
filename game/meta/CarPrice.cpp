/*
 * Copies the run state's current price into a text element whenever the component is enabled or
 * RefreshPrice is called.
 */
#include "game/meta/CarPrice.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(CarPrice)

void CarPrice::Describe(Fields<CarPrice>& f) {
  f.Field("text", &CarPrice::text);
  f.Method("RefreshPrice", &CarPrice::RefreshPrice);
}

void CarPrice::OnEnable() {
  RefreshPrice();
}

void CarPrice::RefreshPrice() {
  // Looked up on first use and then kept; without a label or a run, the old text stays.
  if (!text) text = GetComponent<ui::Text>();
  const StaticHelper* run = StaticHelper::instance();
  ui::Text* label = text.get();
  if (!run || !label) return;
  label->text = std::to_string(run->currentPrice);
}

}  // namespace pl
