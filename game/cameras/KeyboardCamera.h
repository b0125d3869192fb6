// Keyboard shortcuts for the camera views of the driving scene: while O is held the front view
// is asked for, while P is held the top view (every frame, in that order, so holding both makes
// the two requests alternate); each press of C steps to the next view: normal, front, left,
// right, top and back to normal. Requests the camera manager already fulfils are ignored there.
// These are the default keys of the actions "view_front", "view_top" and "camera", which the
// player may bind to other keys or controller buttons.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

class CameraManager;
template <typename T>
class Fields;

class KeyboardCamera : public Component {
 public:
  Handle<CameraManager> cameraManager;  // the scene's camera manager, set in the scene

  // The C key: from the current view to the next one of the cycle.
  void NextView();

  static void Describe(Fields<KeyboardCamera>& f);
  void Update() override;
};

}  // namespace pl
