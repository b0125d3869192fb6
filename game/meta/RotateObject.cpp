/*
 * Turns the vehicle and the platform by the same angle from two sources that add up: Update
 * supplies the automatic turn, and each call of Rotate handles one pointer step. Rotate tells a
 * press, a drag and a released pointer apart. The drag leaves its angle in f_difX and its
 * direction in i_direction; the released branch continues from both, and the automatic turn uses
 * the direction.
 */
#include "game/meta/RotateObject.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "game/meta/CameraVehiclesFixed.h"

namespace pl {

PL_COMPONENT(RotateObject)

void RotateObject::Describe(Fields<RotateObject>& f) {
  f.Field("f_difX", &RotateObject::f_difX);
  f.Field("i_direction", &RotateObject::i_direction);
  f.Field("CameraVehicles", &RotateObject::CameraVehicles);
  f.Field("showroomObject", &RotateObject::showroomObject);
  f.Field("autoRotate", &RotateObject::autoRotate);
  f.Field("autoSpeed", &RotateObject::autoSpeed);
  f.Method("Rotate", &RotateObject::Rotate);
}

void RotateObject::Update() {
  if (autoRotate && !Input::PrimaryPointerDown()) Turn(autoSpeed * static_cast<float>(i_direction));
}

void RotateObject::Rotate() {
  if (Input::PrimaryPointerDown()) {
    // A new press drops the momentum of the drag before it.
    f_difX = 0;
    return;
  }
  if (!Input::PrimaryPointerHeld()) {
    // Released: the last drag's momentum settles towards half a degree a step.
    if (f_difX > 0.5f) f_difX -= 0.05f;
    // After a tap f_difX climbs from 0 to about 0.5 in some ten calls; a drag that left 2 takes
    // about thirty to come down.
    if (f_difX < 0.5f) f_difX += 0.05f;
    Turn(f_difX * static_cast<float>(i_direction));
    return;
  }
  const float x = Input::PointerAxisX();
  // f_lastX holds a negated movement, so the difference is really a sum: after a movement of 2,
  // f_lastX is -2, and a movement of 3 now gives 5 degrees, turned as -5 with direction -1.
  f_difX = std::abs(f_lastX - x);
  if (f_lastX < x) {
    i_direction = -1;
    Turn(-f_difX);
  } else if (f_lastX > x) {
    i_direction = 1;
    Turn(f_difX);
  }
  f_lastX = -x;
}

void RotateObject::Turn(float degrees) {
  if (const CameraVehiclesFixed* selector = CameraVehicles.get()) {
    const int v = selector->currentView;
    if (v >= 0 && v < static_cast<int>(selector->vehicles.size())) {
      if (SceneObject* body = selector->vehicles[static_cast<size_t>(v)].get()) {
        body->transform().Rotate({0, degrees, 0});
      }
    }
  }
  // The platform turns even when the selector has no vehicle for its current view.
  if (SceneObject* platform = showroomObject.get()) platform->transform().Rotate({0, degrees, 0});
}

}  // namespace pl
