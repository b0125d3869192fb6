// The start of free driving: in free mode it answers "LevelsInitialized" by parking the follow
// camera and placing the selected vehicle at its `start` marker, then raises "LevelSetup". No
// target time or points are set, so the run never ends by time.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

template <typename T>
class Fields;

class FreeMode : public Component {
 public:
  Handle<SceneObject> start;  // the free-driving start pose; its marker renderer is hidden

  void SetupLevel();

  static void Describe(Fields<FreeMode>& f);
  void Start() override;
};

}  // namespace pl
