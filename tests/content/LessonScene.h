// Starts the real "Game" scene on one lesson with a vehicle of the garage (the car unless told), in
// career mode and over a fresh in-memory store, as the lesson list leaves things before it loads
// the scene.
#pragma once

#include "engine/prefs/PreferencesStore.h"
#include "engine/scene/SceneManager.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"

namespace pl::test {

// The load happens at the end of the next frame, as in the game.
inline void LoadLessonScene(int level, int vehicle = 0) {
  PreferencesStore::Install(nullptr);
  StaticHelper::gameMode = 1;
  SaveSystem::SetSelectedLevel(level);
  SaveSystem::SetSelectedVehicle(vehicle);
  SceneManager::LoadScene("Game");
}

}  // namespace pl::test
