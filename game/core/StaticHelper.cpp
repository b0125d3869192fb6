/*
 * Claims the scene's single instance and, only if that succeeds, clears the attempt's points,
 * stars, infractions and belt.
 */
#include "game/core/StaticHelper.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneSingleton.h"

namespace pl {

PL_COMPONENT(StaticHelper)

void StaticHelper::Awake() {
  if (!ClaimSingleton(_instance, this)) return;
  pointsToDouble = 0;
  numberOfInfractions = 0;
  starsAwarded = 0;
  pointsWon = 0;
  seatBeltOn = false;
}

}  // namespace pl
