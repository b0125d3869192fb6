// Settings for a whole UI subtree: alpha multiplies every graphic below, interactable false
// greys out and disables every widget below, blocksRaycasts false lets touches fall through to
// what lies underneath. A modal group (a dialog holder) takes every touch meant for what lies
// below it while it is active, even where it draws nothing. Nested groups combine.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl::ui {

class CanvasGroup : public Component {
 public:
  float alpha = 1;  // 0..1
  bool interactable = true;
  bool blocksRaycasts = true;
  bool modal = false;

  static void Describe(Fields<CanvasGroup>& f) {
    f.Field("alpha", &CanvasGroup::alpha);
    f.Field("interactable", &CanvasGroup::interactable);
    f.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    f.Field("modal", &CanvasGroup::modal);
  }

  // Whether every enabled group on `object` and its parents allows interaction.
  static bool AllowsInteraction(const SceneObject& object);
};

}  // namespace pl::ui
