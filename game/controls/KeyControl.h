// Gives an on-screen button of the driving screen its key: when the player's binding of
// `action` (InputBindings, e.g. "seat_belt") goes down, the button is clicked as a tap at its
// centre would click it — only while it is shown, interactable and not covered by a dialog.
// Each press clicks one control at most, so the pause key that opens the pause dialog does not
// also press that dialog's RESUME in the same frame. Sits beside the Button.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Component.h"

namespace pl {

template <typename T>
class Fields;

class KeyControl : public Component {
 public:
  std::string action;  // an InputBindings action name

  static void Describe(Fields<KeyControl>& f);
  void OnEnable() override;
  void Update() override;

 private:
  uint64_t _enabledFrame = 0;  // Input::frameSerial() when it was last enabled
};

}  // namespace pl
