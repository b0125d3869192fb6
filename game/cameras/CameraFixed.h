// A simpler follow camera: behind its target at a fixed distance and height, smoothing the
// height and the heading separately. No game code selects it; a scene that uses it sets its
// target. Does nothing while it has no target.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class CameraFixed : public Component {
 public:
  Handle<SceneObject> target;
  float distance = 3.5f;      // metres behind the target, horizontally
  float height = 2;           // metres above the target
  float heightDamping = 2;    // per second: fraction of the height gap closed per second
  float rotationDamping = 3;  // per second: fraction of the heading gap closed per second

  static void Describe(Fields<CameraFixed>& f);

  static CameraFixed* instance() { return _instance.get(); }

  void Awake() override;
  void LateUpdate() override;

 private:
  static inline Handle<CameraFixed> _instance;
};

}  // namespace pl
