/*
 * Keeps one menu object hidden until a crash event shows it, and hides it again when the run is
 * rewound. Restart reloads the active scene, where Start hides the menu anew.
 */
#include "game/level/LevelManager.h"

#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"

namespace pl {

PL_COMPONENT(LevelManager)

namespace {

// An empty handle is skipped, so a scene without a menu can still use Restart and Rewind.
void SetShown(const Handle<SceneObject>& menu, bool shown) {
  if (SceneObject* m = menu.get()) m->SetActive(shown);
}

}  // namespace

void LevelManager::Describe(Fields<LevelManager>& f) {
  f.Field("_restartMenu", &LevelManager::_restartMenu);
  f.Method("Restart", &LevelManager::Restart);
  f.Method("Rewind", &LevelManager::Rewind);
  f.Listen(Events::RestartByCollision, &LevelManager::ShowRestartMenu);
}

void LevelManager::Start() {
  SetShown(_restartMenu, false);
}

void LevelManager::ShowRestartMenu() {
  SetShown(_restartMenu, true);
}

void LevelManager::Restart() {
  SceneManager::LoadScene(SceneManager::ActiveSceneName());
}

void LevelManager::Rewind() {
  EventManager::Trigger(Events::Rewind);
  SetShown(_restartMenu, false);
}

}  // namespace pl
