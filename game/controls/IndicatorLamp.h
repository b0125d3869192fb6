// The lamp of an indicator button on the driving screen: while its side's indicator is on (the
// run state's leftIndicator or rightIndicator) the image on its object flashes in onColor,
// otherwise it shows offColor. Purely a display; the button's click switches the indicator.
#pragma once

#include "engine/Math.h"
#include "engine/scene/Component.h"
#include "game/rules/BlinkerType.h"

namespace pl {

template <typename T>
class Fields;

class IndicatorLamp : public Component {
 public:
  BlinkerType side = BlinkerType::LeftBlinker;
  Color onColor{0.25f, 0.9f, 0.35f, 1};
  Color offColor{1, 1, 1, 1};
  float flashPeriod = 0.8f;  // seconds of real time for one on-and-off flash

  static void Describe(Fields<IndicatorLamp>& f);
  void Update() override;
};

}  // namespace pl
