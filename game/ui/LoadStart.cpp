/*
 * Starts a routine that waits kDelay seconds and then has SceneManager load the garage.
 */
#include "game/ui/LoadStart.h"

#include "engine/scene/SceneManager.h"

namespace pl {

PL_COMPONENT(LoadStart)

void LoadStart::Start() {
  StartRoutine(LoadGarage());
}

Routine LoadStart::LoadGarage() {
  co_await WaitForSeconds(kDelay);
  SceneManager::LoadScene("Garage");
}

}  // namespace pl
