/*
 * Prepares a career run from the level's own data: places camera and vehicle at the start marker,
 * stores target time and points in the run state, then raises "LevelSetup". Missing parts or an
 * unreadable time throw a ContentError before that event, so its listeners never start from a
 * half-prepared level.
 */
#include "game/level/LevelController.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/cameras/SmoothFollowCamera.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/StaticHelper.h"
#include "game/level/DurationParser.h"
#include "game/level/VehicleSelection.h"

namespace pl {

PL_COMPONENT(LevelController)

void LevelController::Describe(Fields<LevelController>& f) {
  f.Field("points", &LevelController::points);
  f.Field("time", &LevelController::time);
  f.Listen(Events::LevelsInitialized, &LevelController::SetupLevel);
}

void LevelController::SetupLevel() {
  if (StaticHelper::gameMode != 1) return;
  SceneObject* start = gameObject().FindChild("StartPosition");
  if (!start) {
    throw ContentError(gameObject().Path() +
                       ": a level needs a direct child \"StartPosition\" to "
                       "place the vehicle");
  }
  MeshRenderer* marker = start->GetComponent<MeshRenderer>();
  if (!marker) {
    throw ContentError(start->Path() + ": the start marker needs a MeshRenderer to hide");
  }
  // Only the renderer is switched off; the marker's transform is still needed for the pose below.
  marker->SetEnabled(false);

  Transform& pose = start->transform();
  // The camera is optional, while a missing VehicleSelection is an error.
  if (SmoothFollowCamera* camera = SmoothFollowCamera::instance()) {
    camera->SetPosition(pose.position(), pose.rotation());
  }
  VehicleSelection* selection = VehicleSelection::instance();
  if (!selection) {
    throw ContentError(gameObject().Path() +
                       ": the scene has no VehicleSelection to place the "
                       "selected vehicle at the start");
  }
  selection->SetVehicle(pose);

  // The result is in 100-ns ticks, so "00:02:00" gives 1,200,000,000. A target of 0 passes the
  // check, and GameTimer then makes no comparison.
  std::optional<int64_t> target = DurationParser::Parse(time);
  if (!target) {
    throw ContentError(gameObject().Path() +
                       ": LevelController: field \"time\" expects a "
                       "duration such as \"00:02:00\" ([-][d.]hh:mm[:ss[.fffffff]] or whole "
                       "days), got \"" +
                       time + "\"");
  }
  StaticHelper* run = StaticHelper::instance();
  if (run) {
    run->targetTime = *target;
    run->levelPoints = points;
  }
  // Must come after the run state is filled: GameTimer copies targetTime from it when this event
  // arrives.
  EventManager::Trigger(Events::LevelSetup);
}

}  // namespace pl
