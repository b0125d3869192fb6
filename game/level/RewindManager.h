// Winds one moving object back after a crash. While the run records ("CarMoved",
// "ResumeGame") it keeps the object's pose of every physics step for the last _recordTime
// seconds; on "Rewind" it plays them back newest first, one per step, and announces
// "StartRewind" and "StopRewind". The player's car follows its poses as a kinematic body; a
// traffic car runs backwards along its path (speed -4) through the places it recorded there and
// drives on at speed 4 afterwards.
// Neither recording nor rewinding allocates: the history is a ring sized on creation.
#pragma once

#include <cstddef>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"
#include "game/level/RewindBuffer.h"

namespace pl {

class PathFollower;
class Rigidbody;

class RewindManager : public Component {
 public:
  // Travel speed of a path-following object while rewinding (backwards) and after it
  // (forwards), metres per second along its path.
  static constexpr float kPathRewindSpeed = 4;

  // Seconds of history to keep, read once on creation to size the history.
  float _recordTime = 5;

  static void Describe(Fields<RewindManager>& f);

  void StartRewind();
  void StopRewind();
  void StartRecording();
  void StopRecording();

  bool isRewinding() const { return _isRewinding; }
  bool isRecording() const { return _canRecord; }
  // Recorded poses, newest first.
  const RewindBuffer& history() const { return _rewindFrames; }

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void RecordStep();
  void RewindStep();

  bool _isRewinding = false;
  RewindBuffer _rewindFrames;  // N + 1 poses at most, N = _recordTime / physics step
  Handle<Rigidbody> _rigidbody;
  Handle<PathFollower> _pathFollower;
  bool _canRecord = false;
};

}  // namespace pl
