#include "game/level/RewindManager.h"

#include "engine/Math.h"
#include "engine/input/DevMode.h"
#include "engine/input/Input.h"
#include "engine/path/PathFollower.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"

namespace pl {

PL_COMPONENT(RewindManager)

void RewindManager::Describe(Fields<RewindManager>& f) {
  f.Field("_recordTime", &RewindManager::_recordTime);
  f.Listen(Events::Rewind, &RewindManager::StartRewind);
  f.Listen(Events::CarMoved, &RewindManager::StartRecording);
  f.Listen(Events::ResumeGame, &RewindManager::StartRecording);
  f.Listen(Events::RestartByCollision, &RewindManager::StopRecording);
  f.Listen(Events::StopGame, &RewindManager::StopRecording);
}

void RewindManager::Awake() {
  _rigidbody = GetComponent<Rigidbody>();
  _pathFollower = GetComponent<PathFollower>();
  // N steps of history plus the pose of the current step: 251 poses for 5 s at 0.02 s.
  const float steps = math::RoundHalfEven(_recordTime / Time::fixedDeltaTime());
  const size_t n = steps > 0 ? static_cast<size_t>(steps) : 0;
  _rewindFrames = RewindBuffer(n + 1);
}

void RewindManager::Update() {
  // Free rewinds for testing only: a player must not be able to undo every crash.
  if (!DevMode::enabled()) return;
  if (Input::GetKeyDown(Key::I)) StartRewind();
  if (Input::GetKeyUp(Key::O)) StopRewind();
}

void RewindManager::FixedUpdate() {
  if (_isRewinding) {
    RewindStep();
  } else if (_canRecord) {
    RecordStep();
  }
}

void RewindManager::RecordStep() {
  const Transform& t = transform();
  const PathFollower* follower = _pathFollower.get();
  _rewindFrames.PushFront(
      RewindStructure(t.position(), t.rotation(), follower ? follower->pathTime() : 0.0f));
}

void RewindManager::RewindStep() {
  if (_rewindFrames.empty()) {
    StopRewind();
    return;
  }
  // A path follower runs back along its path through the places it recorded, so the traffic
  // ends where it was when the player's car gets there too.
  const RewindStructure& pose = _rewindFrames.Front();
  if (PathFollower* follower = _pathFollower.get()) {
    follower->GotoTime(pose.PathTime);
  } else {
    transform().SetPositionAndRotation(pose.Position, pose.Rotation);
  }
  _rewindFrames.PopFront();
}

void RewindManager::StartRewind() {
  // Releases a car that the crash froze.
  if (Rigidbody* body = _rigidbody.get()) body->SetConstraints(RigidbodyConstraints::None);
  EventManager::Trigger(Events::StartRewind);
  _isRewinding = true;
  if (PathFollower* follower = _pathFollower.get()) {
    follower->SetSpeed(-kPathRewindSpeed);
  } else if (Rigidbody* body = _rigidbody.get()) {
    body->SetKinematic(true);
  }
}

void RewindManager::StopRewind() {
  _isRewinding = false;
  if (PathFollower* follower = _pathFollower.get()) {
    follower->SetSpeed(kPathRewindSpeed);
  } else if (Rigidbody* body = _rigidbody.get()) {
    body->SetKinematic(false);
  }
  EventManager::Trigger(Events::StopRewind);
}

void RewindManager::StartRecording() {
  _canRecord = true;
  EventManager::Trigger(Events::StartRecording);
}

void RewindManager::StopRecording() {
  _canRecord = false;
  EventManager::Trigger(Events::StopRecording);
}

}  // namespace pl
