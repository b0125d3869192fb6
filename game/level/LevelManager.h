// A restart menu for driving scenes that offer one instead of (or beside) the pre-crash
// dialog: a crash shows it; its buttons reload the scene at once (no loading overlay, no
// advert) or wind the run back.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class LevelManager : public Component {
 public:
  Handle<SceneObject> _restartMenu;

  static void Describe(Fields<LevelManager>& f);

  void ShowRestartMenu();
  void Restart();
  void Rewind();

  void Start() override;
};

}  // namespace pl
