#include "game/level/CheckpointMarker.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace pl {

PL_COMPONENT(CheckpointMarker)

void CheckpointMarker::Describe(Fields<CheckpointMarker>& f) {
  f.ExecutionOrder(kExecutionOrder);
  f.Field("topMargin", &CheckpointMarker::topMargin);
  f.Field("halfHeight", &CheckpointMarker::halfHeight);
  f.Field("minimumHeight", &CheckpointMarker::minimumHeight);
}

float CheckpointMarker::ClampedHeight(const Mat4& viewProjection, const Vec3& base,
                                      float restHeight, float halfHeight, float minimumHeight,
                                      float topMargin) {
  const float lowest = std::min(minimumHeight, restHeight);
  const float limit = 1 - 2 * std::clamp(topMargin, 0.0f, 1.0f);  // in clip space, y up
  // How far the arrow's top is above the line (> 0: too high); nothing behind the camera.
  auto over = [&](float h, bool& behind) {
    const Vec4 c = viewProjection * Vec4(base + Vec3(0, h + halfHeight, 0), 1);
    behind = c.w <= 1e-4f;
    return behind ? 0.0f : c.y / c.w - limit;
  };
  bool behind = false;
  if (over(restHeight, behind) <= 0) return restHeight;
  if (behind) return restHeight;
  if (over(lowest, behind) > 0 || behind) return lowest;
  // Lower is lower on screen for a point ahead of the camera: halve the interval to the line.
  float lo = lowest, hi = restHeight;
  for (int i = 0; i < 24; ++i) {
    const float mid = (lo + hi) * 0.5f;
    (over(mid, behind) > 0 || behind ? hi : lo) = mid;
  }
  return lo;
}

void CheckpointMarker::Start() {
  _rest = transform().localPosition();
  _started = true;
}

void CheckpointMarker::LateUpdate() {
  const Camera* camera = Camera::main();
  const Transform* parent = transform().parent();
  if (!camera || !parent || !_started) return;
  // The vertical placement on screen does not depend on the aspect ratio.
  const Mat4 vp = camera->ProjectionMatrix(1) * camera->ViewMatrix();
  const float h = ClampedHeight(vp, parent->TransformPoint(Vec3(_rest.x, 0, _rest.z)), _rest.y,
                                halfHeight, minimumHeight, topMargin);
  transform().SetLocalPosition({_rest.x, h, _rest.z});
}

}  // namespace pl
