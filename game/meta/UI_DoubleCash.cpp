/*
 * Registers itself as the scene's instance on waking, and on each Refresh matches the button's
 * active state to the run tally.
 */
#include "game/meta/UI_DoubleCash.h"

#include "engine/scene/SceneSingleton.h"
#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(UI_DoubleCash)

void UI_DoubleCash::Describe(Fields<UI_DoubleCash>& f) {
  f.Field("doubleCashButton", &UI_DoubleCash::doubleCashButton);
}

void UI_DoubleCash::Awake() {
  ClaimSingleton(_instance, this);
}

void UI_DoubleCash::Refresh() {
  const StaticHelper* run = StaticHelper::instance();
  SceneObject* button = doubleCashButton.get();
  // With either missing, the button keeps its present state.
  if (!run || !button) return;
  button->SetActive(run->pointsWon > 0);
}

}  // namespace pl
