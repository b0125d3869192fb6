#include "game/level/LevelsController.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(LevelsController)

void LevelsController::Describe(Fields<LevelsController>& f) {
  f.ExecutionOrder(kExecutionOrder);
  f.Field("levels", &LevelsController::levels);
}

void LevelsController::Start() {
  StaticHelper* run = StaticHelper::instance();
  if (run) run->totalLevels = static_cast<int>(levels.size());
  if (StaticHelper::gameMode == 1) {
    for (i = 0; i < static_cast<int>(levels.size()); ++i) {
      SceneObject* level = levels[static_cast<size_t>(i)].get();
      if (i == SaveSystem::GetSelectedLevel()) {
        if (level) level->SetActive(true);
        if (run) run->currentLevel = i;
      } else if (level) {
        // An empty slot is skipped: the other levels still have to be switched off.
        level->SetActive(false);
      }
    }
  }
  EventManager::Trigger(Events::LevelsInitialized);
}

}  // namespace pl
