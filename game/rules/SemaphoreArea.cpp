/*
 * The trigger callbacks keep two marks: insideCollider decides whether a reported infraction
 * counts, _stillInside whether the car has really left. A "Player" exit arms a short wait counted
 * in FixedUpdate, and a "Player" collider that enters or stays meanwhile calls the verdict off
 * until the next exit. Judge books the result and clears the infraction for the next pass.
 */
#include "game/rules/SemaphoreArea.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/Events.h"
#include "game/rules/XpLine.h"

namespace pl {

PL_COMPONENT(SemaphoreArea)

void SemaphoreArea::Describe(Fields<SemaphoreArea>& f) {
  f.Field("correctPoints", &SemaphoreArea::correctPoints);
  f.Field("minusPoints", &SemaphoreArea::minusPoints);
  f.Field("enableMinusPoints", &SemaphoreArea::enableMinusPoints);

  f.Listen(Events::SemaphoreInfraction, &SemaphoreArea::Infraction);
}

void SemaphoreArea::Start() {
  if (MeshRenderer* mesh = GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
}

// The event carries no argument to say which junction it concerns, so insideCollider is what ties
// it to this area.
void SemaphoreArea::Infraction() {
  if (insideCollider) infraction = true;
}

void SemaphoreArea::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  insideCollider = true;
  _stillInside = true;
}

void SemaphoreArea::OnTriggerStay(Collider& other) {
  if (!other.CompareTag("Player")) return;
  insideCollider = true;
  _stillInside = true;
}

void SemaphoreArea::OnTriggerExit(Collider& other) {
  // Any collider leaving clears the mark; the player's car, if still inside, sets it again at
  // the next physics step.
  insideCollider = false;
  if (!other.CompareTag("Player")) return;
  _exitPending = true;
  _stillInside = false;
  // Each further "Player" exit starts the count again, so the wait runs from the last collider to
  // leave.
  _stepsSinceExit = 0;
}

void SemaphoreArea::FixedUpdate() {
  if (!_exitPending) return;
  // The step after the exit has run its callbacks once this count reaches 2.
  if (++_stepsSinceExit < 2) return;
  _exitPending = false;
  if (!_stillInside) Judge();
}

void SemaphoreArea::Judge() {
  // With enableMinusPoints off, a flagged pass books nothing at all, neither penalty nor award.
  if (infraction) {
    if (enableMinusPoints) {
      XpLine::Book(XpLine::Penalty(minusPoints, "XP FOR NOT RESPECTING THE TRAFFIC LIGHTS"),
                   minusPoints);
    }
  } else {
    XpLine::Book(XpLine::Award(correctPoints, "XP FOR RESPECTING THE TRAFFIC LIGHTS"),
                 correctPoints);
  }
  infraction = false;
}

}  // namespace pl
