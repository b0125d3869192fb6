// One row of the settings panel's key list: the action's name (content) and, in `keysText`, its
// keys and controller button ("Up / W", "Space / pad A"). Pressing the row makes it wait for
// the next key or controller button, which becomes the action's binding and is stored at once
// (the key or button leaves any other action that had it). Escape, or closing the panel, gives
// up waiting and changes nothing. One row waits at a time; while it waits, and in the frame it
// takes the key, the input actions are suspended, so that key does not also work a control
// (the pause key resuming the run). Sits beside the row's Button.
#pragma once

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Text;
}

class KeyBindingRow : public Component {
 public:
  std::string action;  // an InputBindings action name, "gas"
  Handle<ui::Text> keysText;
  std::string waitingText = "PRESS A KEY";

  static void Describe(Fields<KeyBindingRow>& f);

  // Starts waiting for a key (the row's button calls it).
  void Listen();
  bool listening() const { return _listening; }

  void Start() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Refresh();
  // `now`: the actions work again at once, else from the next frame on.
  void StopListening(bool now);

  bool _listening = false;
  int64_t _listenFrame = -1;
  int _shownRevision = -1;
  bool _resumeActions = false;  // suspended actions to work again in the next Update
};

}  // namespace pl
