/*
 * Turns a tween's clock into a world pose on a route. Each physics step sets the clock's rate from
 * the current speed, advances it, and maps the eased position (0 to 1) times the route's length to
 * a point and a facing. Set-up waits for the first call that initialises the tween and fixes the
 * lap time later speeds are measured against. `distance` is an input to that set-up and an output
 * afterwards.
 */
#include "engine/path/PathFollower.h"

#include <cmath>

#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace pl {

PL_COMPONENT(PathFollower)

void PathFollower::Describe(Fields<PathFollower>& f) {
  // Before the components that change its speed or read its place in the same step (a
  // sensor, a rewind recorder).
  f.ExecutionOrder(-100);
  f.Field("path", &PathFollower::path);
  f.Field("speed", &PathFollower::speed);
  f.Field("distance", &PathFollower::distance);
  f.Field("startPoint", &PathFollower::startPoint);
  f.Custom("loops", [](PathFollower& p, const Json& j, LoadContext& ctx) {
    FieldCodec<int>::Read(j, p.loops, ctx);
    if (p.loops == 0 || p.loops < Tween::kEndless)
      throw FieldError("expects a number of laps from 1 up, or -1 for endless, got " +
                       DescribeJson(j));
  });
  f.Field("loopType", &PathFollower::loopType);
  f.Field("ease", &PathFollower::ease);
  f.Field("faceDirection", &PathFollower::faceDirection);
  f.Field("playOnStart", &PathFollower::playOnStart);
}

PathFollower::PathFollower() {
  _tween.onInitialise = [this](Tween& t) { Initialise(t); };
}

void PathFollower::Initialise(Tween& t) {
  const WaypointPath* route = path.get();
  const float length = route ? route->Length() : 0.0f;
  // A follower set up standing still times its laps at 1 m/s; any speed scales from there.
  _tweenSpeed = std::abs(speed) > 0 ? std::abs(speed) : 1.0f;
  // Setup precedes Goto, which fits its time into the span set here. On a 100 m route at -5 m/s a
  // lap takes 20 s and a start 25 m along is 5 s in; the sign enters only through timeScale.
  t.Setup(length / _tweenSpeed, loops, loopType, ease);
  const float start = route ? route->DistanceAtWaypoint(startPoint) + distance : 0.0f;
  t.Goto(length > 0 ? start / length * t.Duration(false) : 0.0f, playOnStart);
  Place();
}

void PathFollower::SetPath(WaypointPath* route) {
  path.Reset(route);
  // Place left the old route's position here, and set-up would add it to the new start.
  distance = 0;
  _placed = false;
  const bool wasPlaying = _tween.isPlaying();
  std::function<void(Tween&)> init = std::move(_tween.onInitialise);
  _tween = Tween();
  _tween.onInitialise = std::move(init);
  if (wasPlaying) _tween.Play();
}

void PathFollower::SetStartPoint(int waypointIndex) {
  startPoint = waypointIndex;
  if (_tween.initialised()) {
    const WaypointPath* route = path.get();
    const float length = route ? route->Length() : 0.0f;
    if (length > 0)
      GotoTime(route->DistanceAtWaypoint(startPoint) / length * _tween.Duration(false));
  }
}

void PathFollower::Pause() {
  // Set-up can start playback through playOnStart, so run later it would undo the pause.
  _tween.ForceInit();
  _tween.Pause();
}

void PathFollower::Resume() {
  _tween.ForceInit();
  _tween.Play();
}

void PathFollower::GotoTime(float seconds) {
  _tween.Goto(seconds, false);
  _placed = false;
  Place();
}

void PathFollower::Start() {
  _tween.ForceInit();
  _placed = false;
  Place();
}

void PathFollower::FixedUpdate() {
  if (!path) return;
  _tween.ForceInit();
  // With laps timed for 5 m/s, a speed of 7.5 gives 1.5, a stop 0 and -5 gives -1.
  _tween.timeScale = speed / _tweenSpeed;
  _tween.Step(Time::fixedDeltaTime());
  Place();
}

void PathFollower::Place() {
  const WaypointPath* route = path.get();
  if (!route) return;
  const float place = _tween.Position() * route->Length();
  // At a yoyo's turn the distance can stay the same while the facing flips.
  const bool reversed = _tween.cycleReversed();
  // A standing car is not placed again: its pose is already there (queues, red lights).
  if (_placed && place == distance && reversed == _placedReversed) return;
  distance = place;
  _placed = true;
  _placedReversed = reversed;
  Transform& t = transform();
  Vec3 point, ahead;
  route->PoseAt(distance, point, ahead);
  if (faceDirection) {
    t.SetPositionAndRotation(point, math::LookRotation(reversed ? -ahead : ahead));
  } else {
    t.SetPosition(point);
  }
}

}  // namespace pl
