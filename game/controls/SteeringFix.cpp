#include "game/controls/SteeringFix.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "game/core/EventManager.h"

namespace pl {

PL_COMPONENT(SteeringFix)

void SteeringFix::Describe(Fields<SteeringFix>& f) {
  f.Method("Hide", &SteeringFix::Hide);
  f.Method("Show", &SteeringFix::Show);
}

void SteeringFix::OnEnable() {
  EventManager::StartListening("StopGame", this, &SteeringFix::Hide);
  EventManager::StartListening("RestartByCollision", this, &SteeringFix::Hide);
  EventManager::StartListening("SuccessfulParking", this, &SteeringFix::Hide);
  EventManager::StartListening("ResumeGame", this, &SteeringFix::Show);
  EventManager::StartListening("StopRewind", this, &SteeringFix::Show);
}

void SteeringFix::OnDisable() {
  EventManager::StopListening("StopGame", this, &SteeringFix::Hide);
  EventManager::StopListening("RestartByCollision", this, &SteeringFix::Hide);
  EventManager::StopListening("SuccessfulParking", this, &SteeringFix::Hide);
  EventManager::StopListening("ResumeGame", this, &SteeringFix::Show);
  EventManager::StopListening("StopRewind", this, &SteeringFix::Show);
}

void SteeringFix::Hide() {
  if (auto* image = GetComponent<ui::Image>()) image->color = Color{1, 1, 1, 0};
}

void SteeringFix::Show() {
  if (auto* image = GetComponent<ui::Image>()) image->color = Color{1, 1, 1, 1};
}

}  // namespace pl
