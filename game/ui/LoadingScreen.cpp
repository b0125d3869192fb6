/*
 * Awake claims the shared instance through which other code reaches this overlay, and Start hides
 * the panel. Show and Hide only switch that panel's active state, and do nothing when the handle
 * is empty.
 */
#include "game/ui/LoadingScreen.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/SceneSingleton.h"

namespace pl {

PL_COMPONENT(LoadingScreen)

void LoadingScreen::Describe(Fields<LoadingScreen>& f) {
  f.Field("loadingScreen", &LoadingScreen::loadingScreen);
  f.Method("Show", &LoadingScreen::Show);
  f.Method("Hide", &LoadingScreen::Hide);
}

void LoadingScreen::Awake() {
  ClaimSingleton(_instance, this);
}

void LoadingScreen::Start() {
  Hide();
}

void LoadingScreen::Show() {
  if (SceneObject* overlay = loadingScreen.get()) overlay->SetActive(true);
}

void LoadingScreen::Hide() {
  if (SceneObject* overlay = loadingScreen.get()) overlay->SetActive(false);
}

}  // namespace pl
