// The two indicator buttons of the driving screen: a pair of exclusive switches kept in the run
// state (StaticHelper.leftIndicator / rightIndicator). The scene binds the buttons' clicks to
// LeftIndicatorClick and RightIndicatorClick; BlinkerSteering cancels through the same clicks.
#pragma once

#include "engine/scene/Component.h"

namespace pl {

template <typename T>
class Fields;

class IndicatorClick : public Component {
 public:
  // Switches the left indicator on (and the right off), or both off when it was on.
  void LeftIndicatorClick();
  void RightIndicatorClick();
  void LeftBlinkerActive();
  void RightBlinkerActive();
  void DeactivateAll();

  static void Describe(Fields<IndicatorClick>& f);
  void Start() override;
};

}  // namespace pl
