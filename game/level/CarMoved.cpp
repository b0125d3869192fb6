#include "game/level/CarMoved.h"

#include "game/core/EventManager.h"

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

void CarMoved::Press() {
  if (moved) return;
  moved = true;
  EventManager::Trigger("CarMoved");
}

}  // namespace pl
