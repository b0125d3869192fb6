/*
 * Glides the camera object towards a chosen station over several frames. Next, Previous and GoTo
 * all go through MoveTo, which wraps the index, stores the target pose and sets canLerp; Update
 * then moves the camera each frame until it is close enough and clears the flag.
 */
#include "game/meta/CameraVehicles.h"

#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/meta/GarageController.h"

namespace pl {

PL_COMPONENT(CameraVehicles)

void CameraVehicles::Describe(Fields<CameraVehicles>& f) {
  f.Field("GarageController", &CameraVehicles::GarageController);
  f.Field("mainCamera", &CameraVehicles::mainCamera);
  f.Field("positions", &CameraVehicles::positions);
  f.Field("currentView", &CameraVehicles::currentView);
  f.Field("speed", &CameraVehicles::speed);
  f.Field("distanceMax", &CameraVehicles::distanceMax);
  f.Method("Next", &CameraVehicles::Next);
  f.Method("Previous", &CameraVehicles::Previous);
  f.Method("SetView", &CameraVehicles::SetView);
}

void CameraVehicles::Start() {
  SetView();
}

void CameraVehicles::SetView() {
  for (const Handle<SceneObject>& station : positions) {
    if (SceneObject* s = station.get()) s->SetActive(false);
  }
}

void CameraVehicles::Next() {
  MoveTo(currentView + 1);
}

void CameraVehicles::Previous() {
  MoveTo(currentView - 1);
}

void CameraVehicles::GoTo(int index) {
  MoveTo(index);
}

void CameraVehicles::MoveTo(int index) {
  const int count = static_cast<int>(positions.size());
  if (count == 0) return;
  // With 5 stations, 5 wraps to 0 and -1 to 4; any other index out of range also lands on an end.
  if (index >= count) index = 0;
  if (index < 0) index = count - 1;
  currentView = index;
  // An empty station handle leaves the old target in place, but currentView has changed and the
  // garage is still redrawn.
  if (const SceneObject* station = positions[static_cast<size_t>(index)].get()) {
    targetPosition = station->transform().position();
    targetRotation = station->transform().rotation();
    canLerp = true;
  }
  if (::pl::GarageController* garage = GarageController.get()) garage->RefreshUI();
}

void CameraVehicles::Update() {
  if (!canLerp) return;
  SceneObject* camera = mainCamera.get();
  if (!camera) return;
  Transform& t = camera->transform();
  const Vec3 p = math::SmoothDamp(t.position(), targetPosition, velocity, speed, Time::deltaTime());
  // The turn starts from the current rotation each frame, so at speed 0.25 the angle left shrinks
  // to 0.75, then 0.5625 of the first, easing out.
  t.SetPositionAndRotation(p, math::Slerp(t.rotation(), targetRotation, speed));
  if (glm::length(targetPosition - p) < distanceMax) canLerp = false;
}

}  // namespace pl
