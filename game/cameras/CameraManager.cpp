/*
 * Steers the orbit rig through the angle limits of its OrbitCameraControl and swaps the screen
 * between that rig and the follow camera with two events. PlayerCarSpawned attaches the rig; after
 * that a request stores a view code, starts the yaw or pitch movement and returns, and Update
 * carries it out frame by frame. A yaw turn passes through TargetXAngle, then Release two frame
 * ends later, then the arrival test in Update. If goToBackCamera is set on arrival, the rig's pose
 * goes to SmoothFollowCamera before HideOrbitCamera is triggered.
 */
#include "game/cameras/CameraManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"
#include "engine/audio/AudioListener.h"
#include "engine/camera/OrbitCameraControl.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/cameras/SmoothFollowCamera.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"

namespace pl {

PL_COMPONENT(CameraManager)

namespace {

// Must match the rig object's name in the scene, because Attach finds it by name alone.
constexpr const char* kRigName = "CarCamera";

}  // namespace

void CameraManager::Describe(Fields<CameraManager>& f) {
  f.Method("SetFrontCamera", &CameraManager::SetFrontCamera);
  f.Method("SetLeftCamera", &CameraManager::SetLeftCamera);
  f.Method("SetRightCamera", &CameraManager::SetRightCamera);
  f.Method("SetBackCamera", &CameraManager::SetBackCamera);
  f.Method("SetTopCamera", &CameraManager::SetTopCamera);
  f.Method("SwitchCameraClick", &CameraManager::SwitchCameraClick);
  f.Method("SelectFpsCamera", &CameraManager::SelectFpsCamera);

  f.Listen(Events::PlayerCarSpawned, &CameraManager::AttachCamera);
  f.Listen(Events::InitCamera, &CameraManager::SetBackCameraInit);
  // This class both triggers and hears these two events. SmoothFollowCamera hears them too, so one
  // trigger switches one camera on and the other off.
  f.Listen(Events::ShowOrbitCamera, &CameraManager::ShowOrbitCamera);
  f.Listen(Events::HideOrbitCamera, &CameraManager::HideOrbitCamera);
  f.Listen(Events::SwitchBackCamera, &CameraManager::SwitchBackCamera);
  f.Listen(Events::SwitchFrontCamera, &CameraManager::SwitchFrontCamera);
}

bool CameraManager::HasRig() const {
  const OrbitCameraControl* control = _orbitControl.get();
  return control && control->gameObject().activeInHierarchy();
}

// ---- attaching -----------------------------------------------------------------------------

void CameraManager::AttachCamera() {
  StartRoutine(Attach());
}

Routine CameraManager::Attach() {
  // The active vehicle's rig: the prepared vehicles that stay parked are inactive.
  _carCamera.Reset(scene().Find(kRigName));
  // The control is looked up only after this wait, so on a first attach HasRig is false and view
  // requests are dropped until then. The handle is read again because the rig may have gone
  // meanwhile.
  co_await WaitForEndOfFrame();
  SceneObject* rig = _carCamera.get();
  _orbitControl.Reset(rig ? rig->GetComponent<OrbitCameraControl>() : nullptr);
  // Without a rig the manager stays idle and the follow camera keeps the screen.
  if (!_orbitControl) co_return;
  EventManager::Trigger(Events::InitCamera);
}

void CameraManager::SetBackCameraInit() {
  if (!HasRig()) return;
  _isEnableTop = false;
  _isDisableTop = true;
  TargetXAngle(0);
}

// ---- requests ------------------------------------------------------------------------------

void CameraManager::TurnToView(int view, float yaw) {
  currentCameraView = view;
  // A new view cancels a pending hand-over: the turn ends in the view asked for.
  goToBackCamera = false;
  EventManager::Trigger(Events::ShowOrbitCamera);
  _isEnableTop = false;
  _isDisableTop = true;
  TargetXAngle(yaw);
}

void CameraManager::SetFrontCamera() {
  // A held key calls this every frame; without the view check each call would restart the turn and
  // pin the rig at its current yaw.
  if (!HasRig() || currentCameraView == kFrontView) return;
  TurnToView(kFrontView, 180);
}

void CameraManager::SetLeftCamera() {
  if (!HasRig() || currentCameraView == kLeftView) return;
  TurnToView(kLeftView, 90);
}

void CameraManager::SetRightCamera() {
  if (!HasRig() || currentCameraView == kRightView) return;
  TurnToView(kRightView, 270);
}

void CameraManager::SetBackCamera() {
  if (currentCameraView == kNormalView) return;
  BackMove();
}

void CameraManager::BackMove() {
  if (!HasRig()) return;
  // This code covers both the top view and the way back; goToBackCamera tells them apart. The
  // normal code is set only by HideOrbitCamera.
  currentCameraView = kTopOrTurningBack;
  goToBackCamera = true;
  _isEnableTop = false;
  _isDisableTop = true;
  TargetXAngle(0);
}

void CameraManager::SetTopCamera() {
  if (!HasRig() || currentCameraView == kTopOrTurningBack) return;
  currentCameraView = kTopOrTurningBack;
  goToBackCamera = false;
  EventManager::Trigger(Events::ShowOrbitCamera);
  _isEnableTop = true;
  _isDisableTop = false;
  OrbitCameraControl& control = *_orbitControl;
  // Starting both limits at the unrounded pitch lets the climb in Update begin exactly where the
  // rig stands.
  control.verticalMinLimit = control.verticalMaxLimit = RigPitch(false);
}

void CameraManager::SwitchBackCamera() {
  // cameraBack holds the last gear or button choice apart from the view code, so repeated events
  // of the same kind do nothing.
  if (cameraBack) return;
  cameraBack = true;
  if (currentCameraView != kNormalView) BackMove();
}

void CameraManager::SwitchFrontCamera() {
  if (!cameraBack) return;
  cameraBack = false;
  SetFrontCamera();
}

void CameraManager::SwitchCameraClick() {
  if (cameraBack) {
    cameraBack = false;
    SetFrontCamera();
  } else {
    cameraBack = true;
    if (currentCameraView != kNormalView) BackMove();
  }
}

void CameraManager::SelectFpsCamera() {
  SceneObject* rig = _carCamera.get();
  if (!rig) return;
  // With the rig inactive HasRig turns false, and later view requests are ignored.
  rig->SetActive(false);
  // There is no first-person camera: give the screen back to the follow camera rather than
  // leave it black.
  if (currentCameraView != kNormalView) EventManager::Trigger(Events::HideOrbitCamera);
}

// Returns the orbit rig's camera even while the follow camera has the screen, and null before a
// rig is attached.
Camera* CameraManager::GetCurrentCamera() const {
  const SceneObject* rig = _carCamera.get();
  return rig ? rig->GetComponent<Camera>() : nullptr;
}

// ---- showing -------------------------------------------------------------------------------

void CameraManager::ShowOrbitCamera() {
  ShowCamera();
}

void CameraManager::HideOrbitCamera() {
  currentCameraView = kNormalView;
  HideCamera();
  goToBackCamera = false;
}

void CameraManager::ShowCamera() {
  SwitchRig(true);
}

void CameraManager::HideCamera() {
  // Before the rig is attached there is nothing to switch off.
  SwitchRig(false);
}

// Only the camera and listener are switched. The rig object stays active, as HasRig requires, so a
// hidden rig can still be asked for a view.
void CameraManager::SwitchRig(bool on) {
  SceneObject* rig = _carCamera.get();
  if (!rig) return;
  if (Camera* camera = rig->GetComponent<Camera>()) camera->SetEnabled(on);
  if (AudioListener* listener = rig->GetComponent<AudioListener>()) listener->SetEnabled(on);
}

// ---- turning -------------------------------------------------------------------------------

float CameraManager::RigYaw() const {
  // Whole degrees let Update compare the yaw with the target for equality. 359.6 rounds to 360,
  // which TargetXAngle folds back to 0.
  return math::RoundHalfEven(_orbitControl->transform().localEulerAngles().y);
}

float CameraManager::RigPitch(bool whole) const {
  // Read signed, so that a pitch below the horizon (350) counts as below the lowered pitch
  // instead of as far above it.
  float x = _orbitControl->transform().localEulerAngles().x;
  if (x > 180) x -= 360;
  return whole ? math::RoundHalfEven(x) : x;
}

void CameraManager::TargetXAngle(float targetAngle) {
  if (!_orbitControl) return;
  _lock = true;
  const float c = std::fmod(RigYaw(), 360.0f);
  _targetXAngle = targetAngle;
  float t = targetAngle;
  // Shifts the target by a full turn when the direct way is over 180 degrees. From 270 to 0, t
  // becomes 360 and the rig turns up through 90 degrees; from 0 to 270, t becomes -90 and it turns
  // down.
  if (std::fabs(c - t) > 180) t = t > c ? t - 360 : t + 360;
  OrbitCameraControl& control = *_orbitControl;
  control.autoRotation = false;
  control.autoRotationSpeed = c > t ? -kTurnSpeed : kTurnSpeed;
  // Holds the rig at its present yaw until Release opens the range. Update would read this zero
  // width as arrived, so the cleared autoRotation and _lock keep its test from running.
  control.horizontalMinLimit = control.horizontalMaxLimit = c;
  StartRoutine(Release(std::min(c, t), std::max(c, t)));
}

Routine CameraManager::Release(float minimum, float maximum) {
  co_await WaitForEndOfFrame();
  co_await WaitForEndOfFrame();
  if (OrbitCameraControl* control = _orbitControl.get()) {
    control->horizontalMinLimit = minimum;
    control->horizontalMaxLimit = maximum;
    control->autoRotation = true;
  }
  _lock = false;
}

void CameraManager::Update() {
  OrbitCameraControl* control = _orbitControl.get();
  if (!control) return;
  if (!callOnlyOnce) {
    callOnlyOnce = true;
    HideCamera();
  }

  if (!_lock && control->autoRotation && control->autoRotationSpeed != 0) {
    const float yaw = RigYaw();
    // The limit behind the rig follows it, so the range shrinks to what is left of the turn.
    if (control->autoRotationSpeed > 0) {
      control->horizontalMinLimit = yaw;
    } else {
      control->horizontalMaxLimit = yaw;
    }
    const float w = math::RoundHalfEven(control->horizontalMinLimit - control->horizontalMaxLimit);
    // Drops the full turn between a yaw read as 0 to 360 and a negative limit: with limits -90 and
    // 285, w is -375 and left is -15, which counts as arrived.
    const float left = std::fmod(w, 360.0f);
    if (yaw == _targetXAngle || (left >= -kArrivalSpan && left <= kArrivalSpan)) {
      control->autoRotation = false;
      control->horizontalMinLimit = control->horizontalMaxLimit = _targetXAngle;
      if (goToBackCamera) {
        if (SmoothFollowCamera* follow = SmoothFollowCamera::instance()) {
          // The pose must be stored before the trigger, because the follow camera's
          // HideOrbitCamera starts from it.
          follow->tempPosition = control->transform().position();
          follow->tempRotation = control->transform().rotation();
        }
        EventManager::Trigger(Events::HideOrbitCamera);
      }
    }
  }

  const float step = kTurnSpeed * Time::deltaTime();
  if (_isEnableTop) {
    // Both limits rise together by 50 degrees per second, so 25 to 90 takes 1.3 s. The other
    // branch sets exactly 90, since the last step may overshoot.
    if (RigPitch() < kTopPitch && control->verticalMinLimit < kTopPitch &&
        control->verticalMaxLimit < kTopPitch) {
      control->verticalMinLimit += step;
      control->verticalMaxLimit += step;
    } else {
      _isEnableTop = false;
      control->verticalMinLimit = control->verticalMaxLimit = kTopPitch;
    }
  }
  if (_isDisableTop) {
    // A rig already at or below 25 degrees keeps its limits; only the flag is cleared.
    if (RigPitch() > kLoweredPitch) {
      control->verticalMinLimit -= step;
      control->verticalMaxLimit -= step;
    } else {
      _isDisableTop = false;
    }
  }
}

}  // namespace pl
