#include "game/controls/IndicatorLamp.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(IndicatorLamp)

void IndicatorLamp::Describe(Fields<IndicatorLamp>& f) {
  f.Field("side", &IndicatorLamp::side);
  f.Field("onColor", &IndicatorLamp::onColor);
  f.Field("offColor", &IndicatorLamp::offColor);
  f.Field("flashPeriod", &IndicatorLamp::flashPeriod);
}

void IndicatorLamp::Update() {
  ui::Image* image = GetComponent<ui::Image>();
  const StaticHelper* run = StaticHelper::instance();
  if (!image || !run) return;
  const bool on = side == BlinkerType::LeftBlinker ? run->leftIndicator : run->rightIndicator;
  bool lit = on;
  if (on && flashPeriod > 0) {
    // Lit for the first half of each period, counted from the start of the program: a steady
    // rhythm whichever moment the indicator went on.
    const double phase = std::fmod(Time::unscaledTime(), static_cast<double>(flashPeriod));
    lit = phase < flashPeriod * 0.5;
  }
  image->color = lit ? onColor : offColor;
}

}  // namespace pl
