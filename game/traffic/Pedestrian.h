// A person walking the town's pavements and zebra crossings: the root moves on a PathFollower
// (placed along its path by a TrafficSpawnner like the cars, frozen and resumed with them by a
// TrafficItem) and carries a collider tagged "People" that the traffic's sensors brake for and
// that ends a free drive when the player's car hits it. This component keeps the person at
// their walking speed (0 while a crossing they arrived at has a car on it; a rewind sets the
// speed itself), and swings the legs and arms with the distance walked, so a person who
// stands, stands still. No allocation.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class PathFollower;
class PedestrianCrossing;

class Pedestrian : public Component {
 public:
  Handle<PathFollower> _pathFollower;  // the person's follower (the template's root)
  Handle<SceneObject> _legLeft;        // hip pivots: turned about their X axis
  Handle<SceneObject> _legRight;
  Handle<SceneObject> _armLeft;  // shoulder pivots: swing against the legs, at half the angle
  Handle<SceneObject> _armRight;
  float _stride = 0.7f;  // metres walked in one step
  float _swing = 25;     // degrees: furthest a leg swings forward or back

  // Called by a crossing when the person reaches its kerb: they wait there while a car is on it.
  void ArriveAt(PedestrianCrossing& crossing);
  bool waiting() const { return _waiting; }
  float walkingSpeed() const { return _walkingSpeed; }  // m/s: the follower's before the start

  // Where the walk is in its stride cycle: 0 to 2 pi, one cycle every two steps.
  float phase() const { return _phase; }
  // Degrees the left leg is swung forward now (the right one is swung back as far).
  float legAngle() const;

  static void Describe(Fields<Pedestrian>& f);
  void Start() override;
  void Update() override;

 private:
  void Pose();
  void RewindStarted() { _isRewind = true; }
  void RewindStopped() { _isRewind = false; }

  Handle<PedestrianCrossing> _crossing;  // the crossing they are about to step onto
  bool _waiting = false;
  bool _isRewind = false;
  float _walkingSpeed = 0;
  float _phase = 0;
  float _lastDistance = 0;  // metres: the follower's place at the last frame
};

}  // namespace pl
