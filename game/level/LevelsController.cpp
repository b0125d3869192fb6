#include "game/level/LevelsController.h"

#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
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
    const int selected = SaveSystem::GetSelectedLevel();
    if (!levels.empty() && (selected < 0 || selected >= static_cast<int>(levels.size()))) {
      // From an older or damaged store: no lesson would start, so back to the lessons list.
      Log::Warning(
          "{}: the stored selected_level {} is not one of the {} lessons; back to the "
          "lessons list",
          gameObject().Path(), selected, levels.size());
      for (const Handle<SceneObject>& level : levels) {
        if (SceneObject* object = level.get()) object->SetActive(false);
      }
      SceneManager::LoadScene("Missions");
      return;
    }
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
