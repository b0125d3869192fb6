/*
 * Climbs from an object through its parents and refuses interaction at the first enabled group
 * whose interactable flag is off.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/SceneObject.h"

namespace pl::ui {

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    const CanvasGroup* g = o->GetComponent<CanvasGroup>();
    if (g && g->enabled() && !g->interactable) return false;
  }
  return true;
}

PL_COMPONENT(CanvasGroup)

}  // namespace pl::ui
