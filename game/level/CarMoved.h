// Sits on the gas control of the driving screen: the first press raises
// "CarMoved", which starts the level timer, the rewind recording and the
// seat-belt check. The control is hidden on a crash or stop and shown again
// after a rewind or resume, and being enabled again arms the next first press. On a control
// whose presses a hold Button takes (the gas pedal), the Button's onPointerDown calls Press.
// The keyboard's and the game controller's gas are the same pedal: each fresh push of the
// Throttle axis while the control is shown counts as a press.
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
  void Update() override;

 private:
  bool _axisPushed = false;  // the Throttle axis was pushed on the last frame seen
};

}  // namespace pl
