/*
 * Copies the camera's rotation rather than aiming at its position, so labels stay parallel to the
 * screen.
 */
#include "game/cameras/LookAtCamera.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace pl {

PL_COMPONENT(LookAtCamera)

void LookAtCamera::Update() {
  if (SceneObject* camera = _camera.get()) transform().SetRotation(camera->transform().rotation());
}

}  // namespace pl
