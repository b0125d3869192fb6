/*
 * Puts the global volume back to full on start and serves a scene-bound back button, which reaches
 * ClickBack through the name registered in Describe.
 */
#include "game/ui/MissionsController.h"

#include "engine/audio/AudioListener.h"
#include "engine/scene/SceneManager.h"
#include "game/ui/LoadingScreen.h"

namespace pl {

PL_COMPONENT(MissionsController)

void MissionsController::Describe(Fields<MissionsController>& f) {
  f.Method("ClickBack", &MissionsController::ClickBack);
}

void MissionsController::Start() {
  AudioListener::SetGlobalVolume(1);
}

void MissionsController::ClickBack() {
  // Without a LoadingScreen instance the garage still loads, only with no overlay.
  if (LoadingScreen* loading = LoadingScreen::instance()) loading->Show();
  SceneManager::LoadScene("Garage");
}

}  // namespace pl
