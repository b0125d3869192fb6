#include "game/cameras/SmoothFollowCamera.h"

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
  _sceneDamp = distanceDamp;
}

void SmoothFollowCamera::ApplySmoothingSetting() {
  if (_settingsRevision == SaveSystem::SettingsRevision()) return;
  _settingsRevision = SaveSystem::SettingsRevision();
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
  transform().SetPosition(
      math::SmoothDamp(transform().position(), wanted, velocity, distanceDamp, Time::deltaTime()));
  // The vehicle's own up: the camera rolls with it on slopes.
  transform().LookAt(targetPosition, t.up());
}

void SmoothFollowCamera::SwitchView(bool on) {
  if (Camera* camera = GetComponent<Camera>()) camera->SetEnabled(on);
  if (AudioListener* listener = GetComponent<AudioListener>()) listener->SetEnabled(on);
}

}  // namespace pl
