// The obstacle sensor ahead of a traffic car (a trigger volume on a child of the car): the
// player's car, another traffic car, a pedestrian or an active red-light stop zone inside it
// brakes the car to a standstill; once the way is clear the car speeds up again to the speed
// it was set to drive at. It counts the obstacle colliders inside rather than keeping one flag,
// so one obstacle leaving never releases a car while another is still in front of it; a
// collider switched off inside the sensor counts as gone. During a rewind it leaves the speed
// alone. Each frame's speed change is a clamped lerp and allocates nothing.
#pragma once

#include <string_view>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"
#include "game/traffic/CollidersInside.h"

namespace pl {

class Collider;
class PathFollower;

class Radar : public Component {
 public:
  static constexpr size_t kTracked = 24;  // obstacle colliders followed one by one

  Handle<PathFollower> _pathFollower;  // the car's follower (set in the template)
  float _acceleration = 15;            // per second: rate of speeding up towards baseSpeed
  float _brakingSpeed = 75;            // per second: rate of slowing down towards 0
  bool _somethingDetected = false;     // an obstacle is inside the sensor
  Handle<SceneObject> _stopArea;       // the active traffic-light stop zone in the sensor
  bool _isRewind = false;              // a rewind is running: speed is left alone
  float baseSpeed = 0;  // m/s: cruising speed, the follower's speed before the first frame

  // Obstacle colliders inside the sensor now.
  int obstacleCount() const { return _inside.count(); }

  static void Describe(Fields<Radar>& f);
  static bool IsObstacle(std::string_view tag);

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void RewindStarted() { _isRewind = true; }
  void RewindStopped() { _isRewind = false; }
  void Refresh() { _somethingDetected = obstacleCount() > 0; }

  CollidersInside<kTracked> _inside;  // the obstacles in the sensor
};

}  // namespace pl
