// Decides whether the completed dialog offers the double-cash video: its button is shown only
// for a positive run tally. The scene's one instance is reached through instance() by the
// settlement (UI_LevelPoints), so it must sit on an object that is awake before the completed
// dialog first opens (the dialog's own root or an always-active object).
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class UI_DoubleCash : public Component {
 public:
  Handle<SceneObject> doubleCashButton;

  static void Describe(Fields<UI_DoubleCash>& f);

  // The scene's UI_DoubleCash, or nullptr.
  static UI_DoubleCash* instance() { return _instance.get(); }

  // Shows the button when the run state's pointsWon is above 0, hides it otherwise.
  void Refresh();

  void Awake() override;

 private:
  static inline Handle<UI_DoubleCash> _instance;
};

}  // namespace pl
