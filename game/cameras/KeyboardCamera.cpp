#include "game/cameras/KeyboardCamera.h"

#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/cameras/CameraManager.h"

namespace pl {

PL_COMPONENT(KeyboardCamera)

void KeyboardCamera::Describe(Fields<KeyboardCamera>& f) {
  f.Field("cameraManager", &KeyboardCamera::cameraManager);
  f.Method("NextView", &KeyboardCamera::NextView);
}

void KeyboardCamera::Update() {
  CameraManager* manager = cameraManager.get();
  if (!manager) return;
  if (Input::GetKey(Key::O)) manager->SetFrontCamera();
  if (Input::GetKey(Key::P)) manager->SetTopCamera();
  if (Input::GetKeyDown(Key::C)) NextView();
}

void KeyboardCamera::NextView() {
  CameraManager* manager = cameraManager.get();
  if (!manager) return;
  switch (manager->View()) {
    case CameraManager::kFrontView:
      manager->SetLeftCamera();
      break;
    case CameraManager::kLeftView:
      manager->SetRightCamera();
      break;
    case CameraManager::kRightView:
      manager->SetTopCamera();
      break;
    case CameraManager::kTopOrTurningBack:
      // The top view, or already on the way back: back to the normal view either way.
      manager->SetBackCamera();
      break;
    default:
      manager->SetFrontCamera();
      break;
  }
}

}  // namespace pl
