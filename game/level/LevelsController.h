// Chooses the level of a driving run: holds every level object of the "Game" scene, in career
// mode activates the one selected in the level list and deactivates the others, then raises
// "LevelsInitialized" for the chosen level (or free mode) to set itself up. Runs before the
// other components' first frame so that the follow camera starts chasing a placed car.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

template <typename T>
class Fields;

class LevelsController : public Component {
 public:
  // Ahead of every other first-frame step of the driving scene.
  static constexpr int kExecutionOrder = -100;

  // Position in the list = zero-based level number of the save store.
  std::vector<Handle<SceneObject>> levels;
  int i = 0;

  static void Describe(Fields<LevelsController>& f);
  void Start() override;
};

}  // namespace pl
