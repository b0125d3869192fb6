#include "game/rules/SemaphoreManager.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/rules/Semaphore.h"

namespace pl {

PL_COMPONENT(SemaphoreManager)

void SemaphoreManager::Describe(Fields<SemaphoreManager>& f) {
  f.Field("_semaphores", &SemaphoreManager::_semaphores);
  f.Field("_switchingInterval", &SemaphoreManager::_switchingInterval);
  f.Field("_redAndOrangeInterval", &SemaphoreManager::_redAndOrangeInterval);
  f.Field("_greenFlickering", &SemaphoreManager::_greenFlickering);
  f.Field("_direction", &SemaphoreManager::_direction);
}

void SemaphoreManager::Awake() {
  // The controller's marker is seen only while building levels.
  if (MeshRenderer* mesh = GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
}

void SemaphoreManager::Start() {
  StartRoutine(UpdateSemaphores());
}

void SemaphoreManager::SetAll(SemaphoreState current, const SemaphoreState* others) {
  for (const Handle<Semaphore>& handle : _semaphores) {
    Semaphore* light = handle.get();
    if (!light) continue;
    if (light->GetDirection() == _direction)
      light->SetState(current);
    else if (others)
      light->SetState(*others);
  }
}

Routine SemaphoreManager::UpdateSemaphores() {
  const SemaphoreState red = SemaphoreState::Red;
  const SemaphoreState redAndOrange = SemaphoreState::RedAndOrange;
  while (true) {
    SetAll(SemaphoreState::Green, &red);
    co_await WaitForSeconds(_switchingInterval - _greenFlickering);
    SetAll(SemaphoreState::GreenFlickering, nullptr);
    co_await WaitForSeconds(_greenFlickering - _redAndOrangeInterval);
    SetAll(SemaphoreState::Orange, &redAndOrange);
    co_await WaitForSeconds(_redAndOrangeInterval);
    if (_direction == SemaphoreDirection::First)
      _direction = SemaphoreDirection::Second;
    else if (_direction == SemaphoreDirection::Second)
      _direction = SemaphoreDirection::First;
  }
}

}  // namespace pl
