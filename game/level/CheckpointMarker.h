// Keeps a checkpoint's floating arrow in view: when the chase camera is close and the arrow's
// resting height would put its top above the screen (or into the bar along the top), it sinks
// just far enough to sit below that line, never lower than `minimumHeight` over the
// checkpoint, and rises back as the camera draws away. Put it on the arrow object, a child of
// the checkpoint; its resting height is where the template puts it.
#pragma once

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"

namespace pl {

class CheckpointMarker : public Component {
 public:
  // After the follow camera has moved for the frame.
  static constexpr int kExecutionOrder = 200;

  float topMargin = 0.14f;     // share of the screen's height kept clear above the arrow
  float halfHeight = 0.9f;     // metres from the arrow's centre to its top
  float minimumHeight = 1.6f;  // metres over the checkpoint: the arrow sinks no lower

  static void Describe(Fields<CheckpointMarker>& f);

  // The height (metres over `base`, along world up) at most `restHeight` and at least
  // `minimumHeight` at which the point `halfHeight` above the arrow's centre lies no higher on
  // screen than `topMargin` of the screen's height below its top, seen through
  // `viewProjection`. The highest such height; `minimumHeight` when none is low enough, and
  // `restHeight` when the arrow is behind the camera.
  static float ClampedHeight(const Mat4& viewProjection, const Vec3& base, float restHeight,
                             float halfHeight, float minimumHeight, float topMargin);

  void Start() override;
  void LateUpdate() override;

 private:
  Vec3 _rest{0};
  bool _started = false;
};

}  // namespace pl
