// Makes a path-driven vehicle's wheels look driven: all wheels spin with the path follower's
// speed and the front wheels turn with the change of the vehicle's heading. The wheels are
// plain transforms (the vehicle has no wheel physics); a crash freezes them and a rewind
// starts them again. Nothing here allocates.
#pragma once

#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class PathFollower;

class WheelManager : public Component {
 public:
  static constexpr float SpeedCoeff = 300.0f;       // spin rate per unit of path speed
  static constexpr float _maxWheelsDeltaY = 60.0f;  // degrees: front-wheel turn either way

  std::vector<Handle<SceneObject>> _wheels;       // spin about their own x axis
  std::vector<Handle<SceneObject>> _frontWheels;  // also turn with the heading
  Handle<PathFollower> _pathFollower;             // its speed drives the spin
  float _wheelAngle = 0;                          // degrees, accumulated spin (not wrapped)
  float _wheelSpeed = 0;  // spin rate of the last frame: path speed × SpeedCoeff
  float _lastAngle = 0;   // degrees: the heading in the previous animated frame
  bool _canRotate = true;
  float turn = 0;  // degrees: the front wheels' turn of the last animated frame

  static void Describe(Fields<WheelManager>& f);

  void StopWheels() { _canRotate = false; }
  void StartWheels() { _canRotate = true; }
  void RotateWheel();

  void Update() override;
};

}  // namespace pl
