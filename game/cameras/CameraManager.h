// Switches the driving scene between its two cameras: the follow camera (the normal view,
// behind the car) and the orbit rig "CarCamera" on the player's vehicle (front, left, right and
// top views). A side or front view shows the rig and turns it round the vehicle at 50 degrees
// per second to the wanted yaw; the way back turns it to yaw 0 and hands its exact pose to the
// follow camera, so the picture never jumps. Requests come from the gear lever's events, the
// driving screen's camera and view buttons and the keyboard (KeyboardCamera).
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"

namespace pl {

class Camera;
class OrbitCameraControl;
class SceneObject;
template <typename T>
class Fields;

class CameraManager : public Component {
 public:
  // View codes (currentCameraView).
  static constexpr int kNoView = -1;
  static constexpr int kTopOrTurningBack = 0;
  static constexpr int kNormalView = 2;
  static constexpr int kLeftView = 4;
  static constexpr int kRightView = 6;
  static constexpr int kFrontView = 8;

  static constexpr float kTurnSpeed = 50;     // degrees per second, of turns and of the pitch
  static constexpr float kArrivalSpan = 15;   // degrees left of a turn that count as arrived
  static constexpr float kTopPitch = 90;      // degrees: straight down
  static constexpr float kLoweredPitch = 25;  // degrees: lowering out of the top view ends here

  void AttachCamera();
  void SetBackCameraInit();
  void SetFrontCamera();
  void SetLeftCamera();
  void SetRightCamera();
  void SetBackCamera();
  void SetTopCamera();
  void SwitchBackCamera();
  void SwitchFrontCamera();
  // The driving screen's camera button: front view, then back to the normal view.
  void SwitchCameraClick();
  void ShowOrbitCamera();
  void HideOrbitCamera();
  void HideCamera();
  void ShowCamera();
  // Starts a turn of the rig to `targetAngle` (degrees yaw, 0 to 360), the short way round.
  void TargetXAngle(float targetAngle);
  void SelectFpsCamera();
  Camera* GetCurrentCamera() const;
  Camera* GetFpsCamera() const { return nullptr; }

  // The current view code.
  int View() const { return currentCameraView; }
  // The gear lever's and camera button's choice: the back view (true) or the front view.
  bool IsCameraBack() const { return cameraBack; }
  // The running turn ends with the hand-over to the follow camera.
  bool IsGoingToBackCamera() const { return goToBackCamera; }
  // Whether an orbit rig is attached (found after "PlayerCarSpawned") and active; without one
  // the view requests are ignored and the follow camera keeps the screen.
  bool HasRig() const;
  // The yaw last requested (degrees).
  float TargetAngle() const { return _targetXAngle; }

  static void Describe(Fields<CameraManager>& f);
  void Update() override;

 private:
  Routine Attach();
  Routine Release(float minimum, float maximum);
  void BackMove();
  // The first half of SetFrontCamera, SetLeftCamera and SetRightCamera.
  void TurnToView(int view, float yaw);
  float RigYaw() const;  // degrees, 0 to 360, rounded half to even
  // Degrees, -180 to 180, rounded half to even unless `whole` is false.
  float RigPitch(bool whole = true) const;
  void SwitchRig(bool on);

  Handle<SceneObject> _carCamera;
  Handle<OrbitCameraControl> _orbitControl;
  float _targetXAngle = 0;
  bool _lock = false;
  bool _isEnableTop = false;
  bool _isDisableTop = false;
  bool callOnlyOnce = false;
  bool goToBackCamera = false;
  int currentCameraView = kNoView;
  bool cameraBack = true;
};

}  // namespace pl
