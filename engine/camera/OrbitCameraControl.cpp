/*
 * Turns a wanted yaw, pitch and distance into the local pose of a camera rig. Each LateUpdate adds
 * stick and automatic turning to the wanted angles, limits them, lets the shown angles follow, and
 * has Place cast the ray and write the transform. Snap ends in the same Place call but skips the
 * smoothing and forgets its velocities.
 */
#include "engine/camera/OrbitCameraControl.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

namespace pl {

PL_COMPONENT(OrbitCameraControl)

namespace {

// Pitch the rig never passes, whatever the limits say: beyond straight down (or up) the picture
// would turn upside down.
constexpr float kPitchFloor = -89;  // degrees
constexpr float kPitchCeiling = 90;

float Within(float v, float a, float b) {
  // Takes the limits in either order, as std::clamp is undefined when its low bound exceeds the
  // high one: Within(50, 90, 10) gives 50.
  return std::clamp(v, std::min(a, b), std::max(a, b));
}

bool Pinned(float a, float b) {
  // Limits this close count as one fixed angle; the tolerance absorbs float rounding.
  return std::fabs(a - b) < 1e-3f;
}

}  // namespace

void OrbitCameraControl::Describe(Fields<OrbitCameraControl>& f) {
  f.Field("targetOffset", &OrbitCameraControl::targetOffset);
  f.Field("distance", &OrbitCameraControl::distance);
  f.Field("minDistance", &OrbitCameraControl::minDistance);
  f.Field("collisionMargin", &OrbitCameraControl::collisionMargin);
  f.Field("distanceRecovery", &OrbitCameraControl::distanceRecovery);
  f.Field("damping", &OrbitCameraControl::damping);
  f.Field("horizontalAngle", &OrbitCameraControl::horizontalAngle);
  f.Field("verticalAngle", &OrbitCameraControl::verticalAngle);
  f.Field("horizontalMinLimit", &OrbitCameraControl::horizontalMinLimit);
  f.Field("horizontalMaxLimit", &OrbitCameraControl::horizontalMaxLimit);
  f.Field("verticalMinLimit", &OrbitCameraControl::verticalMinLimit);
  f.Field("verticalMaxLimit", &OrbitCameraControl::verticalMaxLimit);
  f.Field("autoRotation", &OrbitCameraControl::autoRotation);
  f.Field("autoRotationSpeed", &OrbitCameraControl::autoRotationSpeed);
  f.Field("stickSpeed", &OrbitCameraControl::stickSpeed);
}

void OrbitCameraControl::OnEnable() {
  // No ray here: the physics world may still be filling while the scene wakes up.
  Snap(false);
}

void OrbitCameraControl::Snap(bool withRay) {
  horizontalAngle = Within(horizontalAngle, horizontalMinLimit, horizontalMaxLimit);
  // The fixed pitch range is applied last so it wins over the limits: limits of 100 to 120 give
  // 90.
  verticalAngle = std::clamp(Within(verticalAngle, verticalMinLimit, verticalMaxLimit), kPitchFloor,
                             kPitchCeiling);
  _shownYaw = horizontalAngle;
  _shownPitch = verticalAngle;
  _yawVelocity = _pitchVelocity = _distanceVelocity = 0;
  _distance = distance;
  // A dt of 0 makes Place take the new distance at once instead of easing towards it.
  Place(0, withRay);
}

void OrbitCameraControl::LateUpdate() {
  const float dt = Time::deltaTime();
  // Must come before the clamping below, because the stick may shift pinned limits that would
  // otherwise undo its turn.
  ApplyStick(dt);
  if (autoRotation) horizontalAngle += autoRotationSpeed * dt;
  horizontalAngle = Within(horizontalAngle, horizontalMinLimit, horizontalMaxLimit);
  verticalAngle = std::clamp(Within(verticalAngle, verticalMinLimit, verticalMaxLimit), kPitchFloor,
                             kPitchCeiling);
  if (damping > 0 && dt > 0) {
    _shownYaw = math::SmoothDampAngle(_shownYaw, horizontalAngle, _yawVelocity, damping, dt);
    _shownPitch = math::SmoothDampAngle(_shownPitch, verticalAngle, _pitchVelocity, damping, dt);
  } else {
    _shownYaw = horizontalAngle;
    _shownPitch = verticalAngle;
  }
  Place(dt, true);
}

void OrbitCameraControl::ApplyStick(float dt) {
  if (stickSpeed <= 0 || dt <= 0) return;
  const Camera* camera = GetComponent<Camera>();
  // Without an active camera on this same object the stick is ignored, so a rig that is switched
  // off keeps its angles.
  if (!camera || !camera->isActiveAndEnabled()) return;
  const float x = Input::GetAxis(Axis::LookX);
  const float y = Input::GetAxis(Axis::LookY);
  if (x == 0 && y == 0) return;
  // Right turns the view to the right (the yaw grows); up raises the camera.
  const float yaw = x * stickSpeed * dt;
  // Equal limits would clamp the turn away, so both move with it. At stickSpeed 90, full
  // deflection for 0.1 s turns 9 degrees, and limits of 180 and 180 become 189 and 189.
  if (Pinned(horizontalMinLimit, horizontalMaxLimit)) {
    horizontalMinLimit += yaw;
    horizontalMaxLimit += yaw;
  }
  horizontalAngle += yaw;
  // Clamped before it is copied into pinned limits, so they cannot drift out of the pitch range
  // while the stick is held.
  const float pitch = std::clamp(verticalAngle + y * stickSpeed * dt, kPitchFloor, kPitchCeiling);
  if (Pinned(verticalMinLimit, verticalMaxLimit)) {
    verticalMinLimit = verticalMaxLimit = pitch;
  }
  verticalAngle = pitch;
}

void OrbitCameraControl::Place(float dt, bool withRay) {
  const Quat rotation = math::Euler(_shownPitch, _shownYaw, 0);
  // At pitch 0 and yaw 0 this stays (0, 0, -1); with offset (0, 1, 0) and distance 7 the camera
  // stands at (0, 1, -7).
  const Vec3 back = rotation * Vec3(0, 0, -1);  // from the point to the camera, parent's axes

  float reach = distance;
  SceneObject* parent = gameObject().parent();
  PhysicsWorld* world = withRay ? scene().FindSystem<PhysicsWorld>() : nullptr;
  if (world) {
    // The ray needs world space while the pose is written in the parent's; without a parent the
    // two are the same.
    const Vec3 from = parent ? parent->transform().TransformPoint(targetOffset) : targetOffset;
    const Vec3 direction = parent ? parent->transform().TransformDirection(back) : back;
    RaycastHit hit;
    if (world->Raycast(from, from + direction * distance, hit, parent)) {
      // With distance 7, margin 0.3 and minDistance 1.5, a hit at 4 gives 3.7, and a hit at 1
      // gives 0.7, raised to 1.5. The inner min keeps that floor from exceeding a shorter
      // distance.
      reach = std::max(std::min(minDistance, distance), hit.distance - collisionMargin);
    }
  }
  // In at once, so nothing solid ever shows between; out again smoothly.
  if (reach <= _distance || dt <= 0 || distanceRecovery <= 0) {
    _distance = reach;
    // The next move outwards then starts from rest, not with speed left from an earlier one.
    _distanceVelocity = 0;
  } else {
    _distance = math::SmoothDamp(_distance, reach, _distanceVelocity, distanceRecovery, dt);
  }
  transform().SetLocalRotation(rotation);
  transform().SetLocalPosition(targetOffset + back * _distance);
}

}  // namespace pl
