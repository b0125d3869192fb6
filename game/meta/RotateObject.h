// The showroom turntable: dragging sideways over the touch area turns the vehicle on show and
// the platform together, about their own up axes; after the finger lifts they keep turning
// with the drag's momentum, which settles to half a degree a step, and with autoRotate they
// also turn slowly by themselves in the last drag's direction. The vehicle turned is whichever
// the showroom selector shows now. TouchArea forwards the area's per-frame event to Rotate.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class CameraVehiclesFixed;

class RotateObject : public Component {
 public:
  float f_lastX = 0;     // the negated pointer movement of the previous drag step
  float f_difX = 0.5f;   // degrees: the turn of the current step
  int i_direction = -1;  // direction of the last drag, -1 or +1
  Handle<CameraVehiclesFixed> CameraVehicles;  // the showroom selector
  Handle<SceneObject> showroomObject;          // the turntable platform
  bool autoRotate = false;
  float autoSpeed = 0.3f;  // degrees per frame

  static void Describe(Fields<RotateObject>& f);

  // One drag step, with this frame's horizontal pointer movement.
  void Rotate();

  void Update() override;

 private:
  // Turns the vehicle on show and the platform by `degrees` about their up axes.
  void Turn(float degrees);
};

}  // namespace pl
