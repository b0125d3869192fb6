/*
 * Deactivates its own object on waking whenever the game mode is anything but 0.
 */
#include "game/level/FreeModeWorld.h"

#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(FreeModeWorld)

void FreeModeWorld::Describe(Fields<FreeModeWorld>& f) {
  f.ExecutionOrder(kExecutionOrder);
}

void FreeModeWorld::Awake() {
  if (StaticHelper::gameMode != 0) gameObject().SetActive(false);
}

}  // namespace pl
