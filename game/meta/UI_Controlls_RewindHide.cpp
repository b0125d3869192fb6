/*
 * Switches both pedal objects together through SetPedals, with Hide and Show bound as the stop and
 * resume handlers.
 */
#include "game/meta/UI_Controlls_RewindHide.h"

#include "game/core/RunStopEvents.h"

namespace pl {

PL_COMPONENT(UI_Controlls_RewindHide)

void UI_Controlls_RewindHide::Describe(Fields<UI_Controlls_RewindHide>& f) {
  f.Field("gas", &UI_Controlls_RewindHide::gas);
  f.Field("brake", &UI_Controlls_RewindHide::brake);
  Events::ListenRunStopAndResume(f, &UI_Controlls_RewindHide::Hide, &UI_Controlls_RewindHide::Show);
}

void UI_Controlls_RewindHide::Hide() {
  SetPedals(false);
}

void UI_Controlls_RewindHide::Show() {
  SetPedals(true);
}

void UI_Controlls_RewindHide::SetPedals(bool active) {
  // Each handle is checked on its own, so a missing pedal does not keep the other from switching.
  if (SceneObject* o = gas.get()) o->SetActive(active);
  if (SceneObject* o = brake.get()) o->SetActive(active);
}

}  // namespace pl
