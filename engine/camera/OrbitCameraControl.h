// Orbits its own scene object (a camera rig: a camera and an audio listener) around a point of
// its parent, in the parent's axes: yaw 0 looks from behind along the parent's forward, 90 from
// its left, 180 from the front, 270 from its right; pitch 90 looks straight down. Every frame
// the wanted angles are kept within their limits, so limits that move drag the angles along;
// an automatic rotation turns the yaw by itself at a signed speed. A ray from the point to the
// camera through the physics world pulls the camera in front of anything solid in between.
// The game's camera manager drives it through the limits and the automatic rotation only.
#pragma once

#include "engine/Math.h"
#include "engine/scene/Component.h"

namespace pl {

template <typename T>
class Fields;

class OrbitCameraControl : public Component {
 public:
  Vec3 targetOffset{0, 1, 0};     // metres, in the parent's axes: the point orbited and looked at
  float distance = 7;             // metres from that point
  float minDistance = 1.5f;       // metres: the collision pull-in comes no closer
  float collisionMargin = 0.3f;   // metres kept clear of whatever the ray hits
  float distanceRecovery = 0.4f;  // seconds: smoothing time of moving out again after a pull-in
  float damping = 0;              // seconds: smoothing time of the shown angles (0: none)

  // The wanted angles, degrees. Scene content sets the initial ones; the yaw may run past 360
  // or below 0 during a turn, the pose is the same.
  float horizontalAngle = 0;
  float verticalAngle = 20;
  float horizontalMinLimit = -360, horizontalMaxLimit = 360;  // degrees
  float verticalMinLimit = -20, verticalMaxLimit = 89;        // degrees

  bool autoRotation = false;
  float autoRotationSpeed = 0;  // degrees per second; the sign gives the direction

  // Degrees per second at a full deflection of the game controller's right stick (LookX,
  // LookY); 0 switches the stick off. The stick turns the rig only while its camera is on;
  // limits held equal (a pinned angle) move along with it.
  float stickSpeed = 90;

  // The distance the camera stands at after the pull-in (metres).
  float currentDistance() const { return _distance; }
  // Puts the rig at the wanted angles (within their limits) at once, without damping; with
  // `withRay` the collision pull-in applies too.
  void Snap(bool withRay = true);

  static void Describe(Fields<OrbitCameraControl>& f);
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void ApplyStick(float dt);
  void Place(float dt, bool withRay);

  float _shownYaw = 0, _shownPitch = 0;  // degrees
  float _yawVelocity = 0, _pitchVelocity = 0;
  float _distance = 0;  // metres
  float _distanceVelocity = 0;
};

}  // namespace pl
