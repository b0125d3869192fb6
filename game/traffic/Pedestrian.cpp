#include "game/traffic/Pedestrian.h"

#include <cmath>
#include <numbers>

#include "engine/Math.h"
#include "engine/path/PathFollower.h"
#include "game/core/Events.h"
#include "game/traffic/PedestrianCrossing.h"

namespace pl {

PL_COMPONENT(Pedestrian)

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
// A jump further than this in one frame is a lap wrapping round or a rewind putting the
// person back, not walking: it does not advance the stride.
constexpr float kLongestStep = 2;  // metres

void Swing(SceneObject* limb, float degrees) {
  if (limb) limb->transform().SetLocalRotation(math::Euler(degrees, 0, 0));
}

}  // namespace

void Pedestrian::Describe(Fields<Pedestrian>& f) {
  f.Field("_pathFollower", &Pedestrian::_pathFollower);
  f.Field("_legLeft", &Pedestrian::_legLeft);
  f.Field("_legRight", &Pedestrian::_legRight);
  f.Field("_armLeft", &Pedestrian::_armLeft);
  f.Field("_armRight", &Pedestrian::_armRight);
  f.Field("_stride", &Pedestrian::_stride);
  f.Range("_stride", 0.1, 5);
  f.Field("_swing", &Pedestrian::_swing);
  f.Range("_swing", 0, 90);
  f.Listen(Events::StartRewind, &Pedestrian::RewindStarted);
  f.Listen(Events::StopRewind, &Pedestrian::RewindStopped);
}

void Pedestrian::ArriveAt(PedestrianCrossing& crossing) {
  _crossing.Reset(&crossing);
}

float Pedestrian::legAngle() const {
  return std::sin(_phase) * _swing;
}

void Pedestrian::Start() {
  if (PathFollower* follower = _pathFollower.get()) {
    _lastDistance = follower->distance;
    _walkingSpeed = follower->GetSpeed();
  }
  Pose();
}

void Pedestrian::Update() {
  PathFollower* follower = _pathFollower.get();
  if (!follower) return;
  _waiting = false;
  if (PedestrianCrossing* crossing = _crossing.get()) {
    if (crossing->carCount() > 0) {
      _waiting = true;
    } else {
      _crossing.Reset();  // on they go, and do not look again until the next crossing
    }
  }
  // A rewind runs the follower itself; afterwards the person walks on at their own speed.
  if (!_isRewind) follower->SetSpeed(_waiting ? 0.0f : _walkingSpeed);
  const float moved = std::abs(follower->distance - _lastDistance);
  _lastDistance = follower->distance;
  if (moved <= 0 || moved > kLongestStep) return;
  // Half a cycle per step: the legs pass each other once a step.
  _phase = std::fmod(_phase + moved / _stride * (kTwoPi / 2), kTwoPi);
  Pose();
}

void Pedestrian::Pose() {
  const float leg = legAngle();
  Swing(_legLeft.get(), -leg);  // a negative turn about X lifts the foot forwards (+Z)
  Swing(_legRight.get(), leg);
  Swing(_armLeft.get(), leg / 2);
  Swing(_armRight.get(), -leg / 2);
}

}  // namespace pl
