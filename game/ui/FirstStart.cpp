/*
 * Grants level 0, vehicle 0 and steering option 0 within one save batch, unless the first run is
 * already recorded.
 */
#include "game/ui/FirstStart.h"

#include "game/core/SaveSystem.h"

namespace pl {

PL_COMPONENT(FirstStart)

void FirstStart::Start() {
  SetUpFirstRun();
}

void FirstStart::SetUpFirstRun() {
  if (!SaveSystem::IsFirstRun()) return;
  SaveSystem::Batch batch;
  SaveSystem::SetLevelUnlocked(0);
  SaveSystem::UnlockVehicle(0);
  SaveSystem::SetSteering(0);
  SaveSystem::SetFirstRun();
}

}  // namespace pl
