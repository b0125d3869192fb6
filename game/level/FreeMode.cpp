/*
 * Prepares a free-driving run from a single marker object. Start checks the marker and hides it;
 * SetupLevel, run by the LevelsInitialized event, reads its pose for the camera and the vehicle
 * and then announces the level as set up. Outside game mode 0 the event is ignored.
 */
#include "game/level/FreeMode.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/cameras/SmoothFollowCamera.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/StaticHelper.h"
#include "game/level/VehicleSelection.h"

namespace pl {

PL_COMPONENT(FreeMode)

void FreeMode::Describe(Fields<FreeMode>& f) {
  f.Field("start", &FreeMode::start);
  f.Listen(Events::LevelsInitialized, &FreeMode::SetupLevel);
}

void FreeMode::Start() {
  SceneObject* marker = start.get();
  if (!marker) throw ContentError(gameObject().Path() + ": FreeMode: field \"start\" is not set");
  MeshRenderer* renderer = marker->GetComponent<MeshRenderer>();
  if (!renderer) {
    throw ContentError(marker->Path() + ": the free-driving start marker needs a MeshRenderer");
  }
  // Only the drawing is switched off; the marker's transform is still needed by SetupLevel.
  renderer->SetEnabled(false);
}

void FreeMode::SetupLevel() {
  if (StaticHelper::gameMode != 0) return;
  SceneObject* marker = start.get();
  if (!marker) throw ContentError(gameObject().Path() + ": FreeMode: field \"start\" is not set");
  Transform& pose = marker->transform();
  // A missing camera is tolerated, while a missing vehicle selection below is an error.
  if (SmoothFollowCamera* camera = SmoothFollowCamera::instance()) {
    camera->SetPosition(pose.position(), pose.rotation());
  }
  VehicleSelection* selection = VehicleSelection::instance();
  if (!selection) {
    throw ContentError(gameObject().Path() +
                       ": the scene has no VehicleSelection to place the selected vehicle");
  }
  selection->SetVehicle(pose);
  // Raised last, so listeners find the camera and the vehicle already placed.
  EventManager::Trigger(Events::LevelSetup);
}

}  // namespace pl
