/*
 * Builds view and projection matrices from a camera's transform and lens fields, and keeps the
 * camera listed in its scene's RenderWorld between OnEnable and OnDisable, where main() looks for
 * the active one.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneManager.h"

namespace pl {

PL_COMPONENT(Camera)

Mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  // Scale is fixed at 1 so that a scaled object does not distort the view.
  return glm::inverse(math::TRS(t.position(), t.rotation(), Vec3(1)));
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  const float fov = math::Clamp(fieldOfView, 1, 179) * math::kDeg2Rad;
  const float nearZ = std::max(nearClipPlane, 0.001f);
  // Keeps the depth range above zero, which the projection divides by: near 0 and far 0 become
  // 0.001 and 0.011.
  const float farZ = std::max(farClipPlane, nearZ + 0.01f);
  return glm::perspectiveLH_NO(fov, std::max(aspect, 0.01f), nearZ, farZ);
}

Camera* Camera::main() {
  Scene* scene = SceneManager::ActiveScene();
  if (!scene) return nullptr;
  RenderWorld* world = scene->FindSystem<RenderWorld>();
  return world ? world->ActiveCamera() : nullptr;
}

void Camera::Describe(Fields<Camera>& f) {
  f.Field("fieldOfView", &Camera::fieldOfView);
  f.Field("nearClipPlane", &Camera::nearClipPlane);
  f.Field("farClipPlane", &Camera::farClipPlane);
  // Same bounds as the clamp in ProjectionMatrix; change both together.
  f.Range("fieldOfView", 1, 179);
  f.Field("depth", &Camera::depth);
  f.Field("clearFlags", &Camera::clearFlags);
  f.Field("backgroundColor", &Camera::backgroundColor);
}

void Camera::OnEnable() {
  RenderWorld& w = scene().System<RenderWorld>();
  _enableSequence = w.NextSequence();
  w.Add(*this);
}

void Camera::OnDisable() {
  // The lookup may give null, and then there is nothing to leave.
  if (RenderWorld* w = scene().FindSystem<RenderWorld>()) w->Remove(*this);
}

}  // namespace pl
