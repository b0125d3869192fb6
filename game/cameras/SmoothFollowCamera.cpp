/*
 * Chases the target in LateUpdate with a smoothed position, then lays any shake over it and aims
 * at the target. The flag canUpdate gates the chase: SetPosition clears it and HideOrbitCamera
 * sets it, while ShowOrbitCamera only switches the camera and listener off, so the chase goes on
 * unseen. Start triggers HideOrbitCamera, which must come after any initial SetPosition for the
 * chase to run.
 */
#include "game/cameras/SmoothFollowCamera.h"

#include <algorithm>
#include <cmath>
#include "engine/audio/AudioListener.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"

#include "engine/time/Time.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"

namespace pl {

PL_COMPONENT(SmoothFollowCamera)

void SmoothFollowCamera::Describe(Fields<SmoothFollowCamera>& f) {
  f.ExecutionOrder(kExecutionOrder);
  f.Field("target", &SmoothFollowCamera::target);
  f.Field("defaultDistance", &SmoothFollowCamera::defaultDistance);
  f.Field("distanceDamp", &SmoothFollowCamera::distanceDamp);
  f.Listen(Events::ShowOrbitCamera, &SmoothFollowCamera::ShowOrbitCamera);
  f.Listen(Events::HideOrbitCamera, &SmoothFollowCamera::HideOrbitCamera);
}

void SmoothFollowCamera::Awake() {
  ClaimSingleton(_instance, this);
  // Keeps the scene's value before ApplySmoothingSetting can overwrite distanceDamp.
  _sceneDamp = distanceDamp;
}

void SmoothFollowCamera::ApplySmoothingSetting() {
  if (_settingsRevision == SaveSystem::SettingsRevision()) return;
  _settingsRevision = SaveSystem::SettingsRevision();
  // Passes the scene's value, not the current one, so an earlier player setting never becomes the
  // base for the next.
  distanceDamp = SaveSystem::GetCameraSmoothing(_sceneDamp);
}

void SmoothFollowCamera::Start() {
  // Also tells the camera manager that the normal view is on.
  EventManager::Trigger(Events::HideOrbitCamera);
}

void SmoothFollowCamera::LateUpdate() {
  ApplySmoothingSetting();
  if (canUpdate) SmoothFollow();
}

void SmoothFollowCamera::SetPosition(const Vec3& position, const Quat& rotation) {
  canUpdate = false;
  transform().SetPositionAndRotation(position, rotation);
}

void SmoothFollowCamera::ShowOrbitCamera() {
  SwitchView(false);
}

void SmoothFollowCamera::HideOrbitCamera() {
  canUpdate = true;
  if (tempPosition != Vec3(0)) transform().SetPositionAndRotation(tempPosition, tempRotation);
  SwitchView(true);
}

void SmoothFollowCamera::SmoothFollow() {
  SceneObject* followed = target.get();
  if (!followed) return;
  const Transform& t = followed->transform();
  const Vec3 targetPosition = t.position();
  const Vec3 wanted = targetPosition + t.rotation() * defaultDistance;
  // The chase runs from where it was without the shake.
  const Vec3 chased = math::SmoothDamp(transform().position() - _shakeApplied, wanted, velocity,
                                       distanceDamp, Time::deltaTime());
  // Cleared each step, so the frame after a shake ends carries no leftover offset.
  _shakeApplied = Vec3(0);
  if (_shakeLength > 0) {
    _shakeTime += Time::deltaTime();
    const Vec2 o = ShakeOffset(_shakeTime, _shakeLength, _shakeMetres);
    _shakeApplied = transform().right() * o.x + transform().up() * o.y;
    if (_shakeTime >= _shakeLength) _shakeLength = 0;
  }
  transform().SetPosition(chased + _shakeApplied);
  // The vehicle's own up: the camera rolls with it on slopes.
  transform().LookAt(targetPosition, t.up());
}

void SmoothFollowCamera::Shake(float seconds, float metres) {
  // A new shake replaces a running one. _shakeApplied is left alone because the next chase step
  // still has to subtract it.
  _shakeTime = 0;
  _shakeLength = std::max(seconds, 0.0f);
  _shakeMetres = std::max(metres, 0.0f);
}

Vec2 SmoothFollowCamera::ShakeOffset(float elapsed, float seconds, float metres) {
  // Also keeps a zero length out of the division below.
  if (seconds <= 0 || elapsed >= seconds || elapsed < 0) return Vec2(0);
  const float left = 1 - elapsed / seconds;
  // Squaring makes the jolt fade quickly at first: halfway through, left is 0.5 and a quarter of
  // the strength remains.
  const float decay = left * left;
  // Two unrelated frequencies, so the jolt is not a plain circle.
  return Vec2(std::sin(elapsed * 47.0f), std::sin(elapsed * 61.0f + 1.3f)) * (metres * decay);
}

void SmoothFollowCamera::SwitchView(bool on) {
  if (Camera* camera = GetComponent<Camera>()) camera->SetEnabled(on);
  if (AudioListener* listener = GetComponent<AudioListener>()) listener->SetEnabled(on);
}

}  // namespace pl
