// The stars row of the completed dialog: before its first frame it hides every star, then shows
// the first `number` of them, number being the run state's starsAwarded. Its dialog opens after
// the settlement, so the row shows the settled stars.
#pragma once

#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class StarsController : public Component {
 public:
  std::vector<Handle<SceneObject>> stars;  // the star images in display order
  int number = 0;                          // how many to show

  static void Describe(Fields<StarsController>& f);

  // Deactivates every star.
  void Hide();
  // Activates the stars before position `number`; the others are left as they are.
  void Show();

  void Start() override;
};

}  // namespace pl
