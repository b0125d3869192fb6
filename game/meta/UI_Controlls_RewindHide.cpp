#include "game/meta/UI_Controlls_RewindHide.h"

#include "game/core/EventManager.h"

namespace pl {

PL_COMPONENT(UI_Controlls_RewindHide)

void UI_Controlls_RewindHide::Describe(Fields<UI_Controlls_RewindHide>& f) {
  f.Field("gas", &UI_Controlls_RewindHide::gas);
  f.Field("brake", &UI_Controlls_RewindHide::brake);
}

void UI_Controlls_RewindHide::OnEnable() {
  EventManager::StartListening("StopGame", this, &UI_Controlls_RewindHide::Hide);
  EventManager::StartListening("RestartByCollision", this, &UI_Controlls_RewindHide::Hide);
  EventManager::StartListening("SuccessfulParking", this, &UI_Controlls_RewindHide::Hide);
  EventManager::StartListening("ResumeGame", this, &UI_Controlls_RewindHide::Show);
  EventManager::StartListening("StopRewind", this, &UI_Controlls_RewindHide::Show);
}

void UI_Controlls_RewindHide::OnDisable() {
  EventManager::StopListening("StopGame", this, &UI_Controlls_RewindHide::Hide);
  EventManager::StopListening("RestartByCollision", this, &UI_Controlls_RewindHide::Hide);
  EventManager::StopListening("SuccessfulParking", this, &UI_Controlls_RewindHide::Hide);
  EventManager::StopListening("ResumeGame", this, &UI_Controlls_RewindHide::Show);
  EventManager::StopListening("StopRewind", this, &UI_Controlls_RewindHide::Show);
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
