#include "game/level/CarMoved.h"

#include "engine/input/Input.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"

namespace pl {

PL_COMPONENT(CarMoved)

void CarMoved::Describe(Fields<CarMoved>& f) {
  f.Method("ResetMovedCar", &CarMoved::ResetMovedCar);
  f.Method("Press", &CarMoved::Press);
}

void CarMoved::OnEnable() {
  moved = false;
}

void CarMoved::OnPointerDown(const ui::PointerEvent&) {
  Press();
}

// A push held through a crash is not a new press: the state is kept while the control is
// hidden, so only letting go and pushing again counts.
void CarMoved::Update() {
  const bool pushed = Input::GetAxis(Axis::Throttle) > 0;
  if (pushed && !_axisPushed) Press();
  _axisPushed = pushed;
}

void CarMoved::Press() {
  if (moved) return;
  moved = true;
  EventManager::Trigger(Events::CarMoved);
}

}  // namespace pl
