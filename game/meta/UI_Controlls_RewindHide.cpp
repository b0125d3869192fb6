#include "game/meta/UI_Controlls_RewindHide.h"

#include "game/core/EventManager.h"
#include "game/core/Events.h"

namespace pl {

PL_COMPONENT(UI_Controlls_RewindHide)

void UI_Controlls_RewindHide::Describe(Fields<UI_Controlls_RewindHide>& f) {
  f.Field("gas", &UI_Controlls_RewindHide::gas);
  f.Field("brake", &UI_Controlls_RewindHide::brake);
}

void UI_Controlls_RewindHide::OnEnable() {
  EventManager::StartListening(Events::StopGame, this, &UI_Controlls_RewindHide::Hide);
  EventManager::StartListening(Events::RestartByCollision, this, &UI_Controlls_RewindHide::Hide);
  EventManager::StartListening(Events::SuccessfulParking, this, &UI_Controlls_RewindHide::Hide);
  EventManager::StartListening(Events::ResumeGame, this, &UI_Controlls_RewindHide::Show);
  EventManager::StartListening(Events::StopRewind, this, &UI_Controlls_RewindHide::Show);
}

void UI_Controlls_RewindHide::OnDisable() {
  EventManager::StopListening(Events::StopGame, this, &UI_Controlls_RewindHide::Hide);
  EventManager::StopListening(Events::RestartByCollision, this, &UI_Controlls_RewindHide::Hide);
  EventManager::StopListening(Events::SuccessfulParking, this, &UI_Controlls_RewindHide::Hide);
  EventManager::StopListening(Events::ResumeGame, this, &UI_Controlls_RewindHide::Show);
  EventManager::StopListening(Events::StopRewind, this, &UI_Controlls_RewindHide::Show);
}

void UI_Controlls_RewindHide::Hide() {
  SetPedals(false);
}

void UI_Controlls_RewindHide::Show() {
  SetPedals(true);
}

void UI_Controlls_RewindHide::SetPedals(bool active) {
  if (SceneObject* o = gas.get()) o->SetActive(active);
  if (SceneObject* o = brake.get()) o->SetActive(active);
}

}  // namespace pl
