/*
 * Books one award on the first exit of a collider tagged Player and ignores other colliders.
 */
#include "game/rules/FollowingInstructions.h"

#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/rules/XpLine.h"

namespace pl {

PL_COMPONENT(FollowingInstructions)

void FollowingInstructions::Describe(Fields<FollowingInstructions>& f) {
  f.Field("points", &FollowingInstructions::points);
}

void FollowingInstructions::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player") || awarded) return;
  // Set before booking and whatever its outcome, so a second exit cannot book again.
  awarded = true;
  XpLine::Book(XpLine::Award(points, "XP FOR FOLLOWING INSTRUCTIONS"), points);
}

}  // namespace pl
