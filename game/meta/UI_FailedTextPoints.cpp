/*
 * Deactivates its own object at start unless the static game mode is 1.
 */
#include "game/meta/UI_FailedTextPoints.h"

#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(UI_FailedTextPoints)

void UI_FailedTextPoints::Start() {
  if (StaticHelper::gameMode != 1) gameObject().SetActive(false);
}

}  // namespace pl
