// The showroom's touch area: the scene binds the area's per-frame touch event to Touching,
// which runs one turntable step.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class RotateObject;

class TouchArea : public Component {
 public:
  Handle<::pl::RotateObject> RotateObject;  // the turntable

  static void Describe(Fields<TouchArea>& f);

  void Touching();
};

}  // namespace pl
