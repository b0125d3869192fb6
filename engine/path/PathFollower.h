// Moves its object along a WaypointPath at a travel speed that callers change at any time: the
// traffic cars drive their routes with it and their sensors brake and speed them up through
// SetSpeed; the rewind runs them backwards. The movement is a Tween over the whole path (one
// cycle is one lap at the speed the follower had when the tween initialised), stepped each
// physics step, so a kinematic body on the object moves with the physics world and a traffic
// car's place on its path is one number that a rewind can put back. A speed change scales the
// tween's clock and never restarts a paused follower; only Resume does. The object faces the
// path's direction of travel when faceDirection is on. Nothing here allocates per step.
#pragma once

#include "engine/path/Tween.h"
#include "engine/path/WaypointPath.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class PathFollower : public Component {
 public:
  PathFollower();

  // Scene fields.
  Handle<WaypointPath> path;
  float speed = 0;     // metres per second of game time along the path; negative goes back
  float distance = 0;  // metres along the path from its first waypoint, read back each step;
                       // in a scene file, an extra start offset after startPoint
  int startPoint = 0;  // the waypoint the follower starts from
  int loops = 1;       // laps of the path; Tween::kEndless (-1) drives round without end
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::Linear;
  bool faceDirection = true;  // turn the object to the path's direction of travel
  bool playOnStart = true;    // start moving before the first frame; else wait for Resume

  static void Describe(Fields<PathFollower>& f);

  // Follow `route` from now on; the movement is set up afresh from the start waypoint.
  void SetPath(WaypointPath* route);
  void SetStartPoint(int waypointIndex);
  float GetSpeed() const { return speed; }
  void SetSpeed(float metresPerSecond) { speed = metresPerSecond; }
  // Stops on the spot until Resume; speed changes meanwhile do not start it again.
  void Pause();
  void Resume();
  bool isPaused() const { return !_tween.isPlaying(); }

  // The movement tween (initialised on first use: ForceInit, Duration, Goto).
  Tween& tween() { return _tween; }
  const Tween& tween() const { return _tween; }
  // Seconds into the movement tween; GotoTime puts the object there at once, playing or not.
  float pathTime() const { return _tween.elapsed(); }
  void GotoTime(float seconds);

  void Start() override;
  void FixedUpdate() override;

 private:
  void Initialise(Tween& t);
  void Place();

  Tween _tween;
  float _tweenSpeed = 1;  // m/s the tween's cycle was timed for
  bool _placed = false;   // the object stands where `distance` says
  bool _placedReversed = false;
};

}  // namespace pl
