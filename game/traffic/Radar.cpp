/*
 * Trigger callbacks keep the set of obstacle colliders and the current stop zone, and Update turns
 * both into one speed change per frame. Changes to the set are followed by Refresh, so
 * _somethingDetected agrees with the count when the speed is chosen. Start has to read the
 * follower's speed before Update first alters it, because that reading becomes the cruising speed.
 */
#include "game/traffic/Radar.h"

#include <algorithm>

#include "engine/path/PathFollower.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "game/core/Events.h"

namespace pl {

PL_COMPONENT(Radar)

void Radar::Describe(Fields<Radar>& f) {
  f.Field("_pathFollower", &Radar::_pathFollower);
  f.Field("_acceleration", &Radar::_acceleration);
  f.Field("_brakingSpeed", &Radar::_brakingSpeed);
  f.Listen(Events::StartRewind, &Radar::RewindStarted);
  f.Listen(Events::StopRewind, &Radar::RewindStopped);
}

bool Radar::IsObstacle(std::string_view tag) {
  return tag == "FrontCarZone" || tag == "RearCarZone" || tag == "Player" || tag == "Traffic" ||
         tag == "People";
}

void Radar::OnDisable() {
  // A switched-off sensor hears no exits: it starts afresh when it is switched on again.
  _inside.Clear();
  Refresh();
}

void Radar::Start() {
  if (PathFollower* f = _pathFollower.get()) baseSpeed = f->GetSpeed();
}

void Radar::OnTriggerEnter(Collider& other) {
  if (IsObstacle(other.tag())) {
    _inside.Enter(other);
    Refresh();
  } else if (other.CompareTag("StopArea")) {
    _stopArea.Reset(&other.gameObject());
  }
}

void Radar::OnTriggerExit(Collider& other) {
  // Leaving a stop zone is not handled here: Update lets go of it once the zone is inactive or its
  // collider is disabled.
  if (!IsObstacle(other.tag())) return;
  _inside.Exit(other);
  Refresh();
}

void Radar::Update() {
  SceneObject* stop = _stopArea.get();
  if (_stopArea && (!stop || !stop->activeInHierarchy())) _stopArea.Reset();
  if (stop && _stopArea) {
    // The light's zone may also be switched off by its collider alone.
    const Collider* zone = stop->GetComponent<Collider>();
    if (zone && !zone->enabled()) _stopArea.Reset();
  }
  _inside.DropGone();
  Refresh();
  if (_isRewind) return;
  PathFollower* follower = _pathFollower.get();
  if (!follower) return;
  const bool hold = _somethingDetected || _stopArea;
  const float target = hold ? 0.0f : baseSpeed;
  const float rate = hold ? _brakingSpeed : _acceleration;
  const float current = follower->GetSpeed();
  // With _brakingSpeed 75, a 0.01 s frame gives 0.75, so speed 10 drops to 2.5. A 0.02 s frame
  // would give 1.5 and a speed of -5; the clamp to 1 makes it exactly 0.
  const float factor = std::clamp(Time::deltaTime() * rate, 0.0f, 1.0f);
  follower->SetSpeed(current + (target - current) * factor);
}

}  // namespace pl
