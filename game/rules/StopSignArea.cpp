/*
 * Judges a visit through flags: the trigger callbacks only note entry and exit, SpeedStopped pays
 * the award, and Update settles an exit that has been noted. Both outcomes finish by deactivating
 * the object.
 */
#include "game/rules/StopSignArea.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/rules/XpLine.h"

namespace pl {

PL_COMPONENT(StopSignArea)

void StopSignArea::Describe(Fields<StopSignArea>& f) {
  f.Field("correctPoints", &StopSignArea::correctPoints);
  f.Field("minusPoints", &StopSignArea::minusPoints);
  f.Field("enableMinusPoints", &StopSignArea::enableMinusPoints);

  f.Listen(Events::SpeedStopped, &StopSignArea::SpeedStopped);
}

void StopSignArea::Start() {
  if (MeshRenderer* mesh = GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
}

void StopSignArea::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  wasStopped = false;
  _isEntered = true;
  EventManager::Trigger(Events::CheckSpeed);
}

void StopSignArea::OnTriggerExit(Collider& other) {
  if (other.CompareTag("Player") && _isEntered) canExit = true;
}

void StopSignArea::SpeedStopped() {
  // The event names no area, so a standstill reported while the car is not in this one must be
  // ignored.
  if (!_isEntered) return;
  wasStopped = true;
  XpLine::Book(XpLine::Award(correctPoints, "XP FOR STOPPING AT A STOP SIGN"), correctPoints);
  HideObject();
}

void StopSignArea::Update() {
  if (_isEntered) OutOfCollider();
}

void StopSignArea::OutOfCollider() {
  if (!canExit) return;
  _isEntered = false;
  if (!wasStopped && enableMinusPoints) {
    // Penalty writes its own minus before the absolute value, so -70 reads "-70XP FOR NOT STOPPING
    // AT A STOP SIGN", while the feed receives the signed -70.
    XpLine::Book(XpLine::Penalty(minusPoints, "XP FOR NOT STOPPING AT A STOP SIGN"), minusPoints);
  }
  wasStopped = false;
  EventManager::Trigger(Events::StopCheckSpeed);
  HideObject();
}

void StopSignArea::HideObject() {
  gameObject().SetActive(false);
}

}  // namespace pl
