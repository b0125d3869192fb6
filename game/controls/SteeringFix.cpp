#include "game/controls/SteeringFix.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"

namespace pl {

PL_COMPONENT(SteeringFix)

void SteeringFix::Describe(Fields<SteeringFix>& f) {
  f.Method("Hide", &SteeringFix::Hide);
  f.Method("Show", &SteeringFix::Show);
}

void SteeringFix::OnEnable() {
  EventManager::StartListening(Events::StopGame, this, &SteeringFix::Hide);
  EventManager::StartListening(Events::RestartByCollision, this, &SteeringFix::Hide);
  EventManager::StartListening(Events::SuccessfulParking, this, &SteeringFix::Hide);
  EventManager::StartListening(Events::ResumeGame, this, &SteeringFix::Show);
  EventManager::StartListening(Events::StopRewind, this, &SteeringFix::Show);
}

void SteeringFix::OnDisable() {
  EventManager::StopListening(Events::StopGame, this, &SteeringFix::Hide);
  EventManager::StopListening(Events::RestartByCollision, this, &SteeringFix::Hide);
  EventManager::StopListening(Events::SuccessfulParking, this, &SteeringFix::Hide);
  EventManager::StopListening(Events::ResumeGame, this, &SteeringFix::Show);
  EventManager::StopListening(Events::StopRewind, this, &SteeringFix::Show);
}

void SteeringFix::Hide() {
  if (auto* image = GetComponent<ui::Image>()) image->color = Color{1, 1, 1, 0};
}

void SteeringFix::Show() {
  if (auto* image = GetComponent<ui::Image>()) image->color = Color{1, 1, 1, 1};
}

}  // namespace pl
