/*
 * Places the camera once per frame, in LateUpdate, from the target's position and a smoothed
 * heading and height. The camera's own last pose is the only smoothing state.
 */
#include "game/cameras/CameraFixed.h"

#include "engine/Math.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace pl {

PL_COMPONENT(CameraFixed)

void CameraFixed::Describe(Fields<CameraFixed>& f) {
  f.Field("target", &CameraFixed::target);
  f.Field("distance", &CameraFixed::distance);
  f.Field("height", &CameraFixed::height);
  f.Field("heightDamping", &CameraFixed::heightDamping);
  f.Field("rotationDamping", &CameraFixed::rotationDamping);
}

void CameraFixed::Awake() {
  ClaimSingleton(_instance, this);
}

void CameraFixed::LateUpdate() {
  SceneObject* followed = target.get();
  if (!followed) return;
  const Transform& t = followed->transform();
  const Vec3 targetPosition = t.position();
  const float dt = Time::deltaTime();

  Transform& self = transform();
  // The third argument is the share of the gap closed this frame: 3 per second at 1/60 s closes
  // 0.05 of it.
  const float heading =
      math::LerpAngle(self.eulerAngles().y, t.eulerAngles().y, rotationDamping * dt);
  const float y = math::Lerp(self.position().y, targetPosition.y + height, heightDamping * dt);

  // The offset uses the smoothed heading, and its height is then replaced by the smoothed y.
  Vec3 position = targetPosition - (math::Euler(0, heading, 0) * math::kForward) * distance;
  position.y = y;
  self.SetPosition(position);
  self.LookAt(targetPosition);
}

}  // namespace pl
