/*
 * Each animated frame turns the follower's speed into an accumulated spin angle and the change of
 * heading into a steering angle, then writes both as local rotations. The crash and rewind events
 * only flip _canRotate, so a frozen wheel keeps its last pose.
 */
#include "game/traffic/WheelManager.h"

#include <algorithm>

#include "engine/Math.h"
#include "engine/path/PathFollower.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/core/Events.h"

namespace pl {

PL_COMPONENT(WheelManager)

void WheelManager::Describe(Fields<WheelManager>& f) {
  f.Field("_wheels", &WheelManager::_wheels);
  f.Field("_frontWheels", &WheelManager::_frontWheels);
  f.Field("_pathFollower", &WheelManager::_pathFollower);

  f.Listen(Events::RestartByCollision, &WheelManager::StopWheels);
  f.Listen(Events::StartRewind, &WheelManager::StartWheels);
}

void WheelManager::Update() {
  if (_canRotate) RotateWheel();
}

void WheelManager::RotateWheel() {
  const PathFollower* follower = _pathFollower.get();
  // A paused follower stands whatever its speed says (a sensor keeps setting it meanwhile).
  const bool rolling = follower && !follower->isPaused();
  _wheelSpeed = (rolling ? follower->GetSpeed() : 0.0f) * SpeedCoeff;
  // At path speed 1 the spin is 300 * 5 = 1500 degrees per second, or 30 degrees in a 0.02 s
  // frame.
  _wheelAngle += Time::deltaTime() * _wheelSpeed * 5;
  const Quat spin = math::Euler(_wheelAngle, 0, 0);
  for (const Handle<SceneObject>& w : _wheels) {
    if (SceneObject* o = w.get()) o->transform().SetLocalRotation(spin);
  }
  // The heading's change the short way round: 359 -> 1 is a turn of +2 degrees, not -358.
  const float heading = transform().localEulerAngles().y;
  // A heading change of 2 degrees in a frame turns the front wheels by 20; from 6 degrees on they
  // stay at the 60 degree limit.
  turn =
      std::clamp(math::DeltaAngle(_lastAngle, heading) * 10, -_maxWheelsDeltaY, _maxWheelsDeltaY);
  _lastAngle = heading;
  const Quat steered = math::Euler(_wheelAngle, turn, 0);
  // This loop comes second so that a wheel in both lists ends up with the steered rotation, which
  // includes the same spin.
  for (const Handle<SceneObject>& w : _frontWheels) {
    if (SceneObject* o = w.get()) o->transform().SetLocalRotation(steered);
  }
}

}  // namespace pl
