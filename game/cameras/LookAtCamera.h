// Keeps a label or marker facing the viewer: every frame its object takes the world rotation
// of the camera set in the scene. Does nothing while that camera is missing.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class LookAtCamera : public Component {
 public:
  Handle<SceneObject> _camera;

  static void Describe(Fields<LookAtCamera>& f) { f.Field("_camera", &LookAtCamera::_camera); }

  void Update() override;
};

}  // namespace pl
