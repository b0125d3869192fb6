// The driving screen's controls as input actions, with their default keys and game-controller
// buttons, and the player's own bindings in the save store. The app installs them at start-up;
// the settings panel's key list rebinds them and stores each change through Save, and its
// "RESTORE DEFAULTS" goes through RestoreDefaults.
#pragma once

#include <span>

#include "engine/input/InputBindings.h"

namespace pl {

class ControlBindings {
 public:
  ControlBindings() = delete;

  // Every action with its defaults: gas Up/W, brake Down/S, steer_left Left/A, steer_right
  // Right/D, handbrake Space (controller A), gear_toggle R (Y), indicator_left Q (left
  // shoulder), indicator_right E (right shoulder), seat_belt B (X), pause Tab (Start), camera C
  // (Back), view_front O, view_top P, view_left 1, view_back 2, view_right 3.
  static std::span<const ActionBinding> Defaults();

  // Defines the actions and reads the player's bindings from the save store. A stored text
  // naming an unknown key or button is logged and that action keeps its default.
  static void Install();
  // Stores every action's binding: those on their defaults are removed from the store, so a
  // later version's new defaults reach them.
  static void Save();
  static void RestoreDefaults();
};

}  // namespace pl
