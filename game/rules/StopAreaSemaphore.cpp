/*
 * Hides its mesh at start and turns the entry of a Player-tagged collider into an event, keeping
 * no record of the visit.
 */
#include "game/rules/StopAreaSemaphore.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"

namespace pl {

PL_COMPONENT(StopAreaSemaphore)

void StopAreaSemaphore::Describe(Fields<StopAreaSemaphore>& f) {
  f.Field("_isEntered", &StopAreaSemaphore::_isEntered);
  f.Field("enableMinusPoints", &StopAreaSemaphore::enableMinusPoints);
}

void StopAreaSemaphore::Start() {
  if (MeshRenderer* mesh = GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
}

void StopAreaSemaphore::OnTriggerEnter(Collider& other) {
  // Neither field is consulted, so every such entry raises the event, even with enableMinusPoints
  // false.
  if (other.CompareTag("Player")) EventManager::Trigger(Events::SemaphoreInfraction);
}

}  // namespace pl
