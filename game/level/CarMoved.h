// Sits on the gas control of the driving screen: the first press raises
// "CarMoved", which starts the level timer, the rewind recording and the
// seat-belt check. The control is hidden on a crash or stop and shown again
// after a rewind or resume, and being enabled again arms the next first press. On a control
// whose presses a hold Button takes (the gas pedal), the Button's onPointerDown calls Press.
#pragma once

#include "engine/ui/UiBehaviour.h"

namespace pl {

class CarMoved : public ui::UiBehaviour {
 public:
  bool moved = false;  // the first press has been seen

  // Arms the next first press (scene wiring).
  void ResetMovedCar() { moved = false; }
  // A press on the control, as the pointer-down callback (scene wiring).
  void Press();

  static void Describe(Fields<CarMoved>& f);
  bool TakesPress() const override { return true; }
  void OnPointerDown(const ui::PointerEvent& event) override;
  void OnEnable() override;
};

}  // namespace pl
