#include "game/cameras/KeyboardCamera.h"

#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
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
  // The player's bindings when the game defined them, else O, P and C.
  const std::optional<int> front = InputBindings::Find("view_front");
  const std::optional<int> top = InputBindings::Find("view_top");
  const std::optional<int> next = InputBindings::Find("camera");
  if (front ? InputBindings::Held(*front) : Input::GetKey(Key::O)) manager->SetFrontCamera();
  if (top ? InputBindings::Held(*top) : Input::GetKey(Key::P)) manager->SetTopCamera();
  if (next ? InputBindings::Pressed(*next) : Input::GetKeyDown(Key::C)) NextView();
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
