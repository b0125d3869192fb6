// The player's controls as named actions ("gas", "seat_belt"), each held by up to two keys and
// one game-controller button. The game defines its actions and their defaults once at start-up;
// the settings screen rebinds them and stores the texts of KeysText/PadText, which the next
// start hands back through SetKeysFromText/SetPadFromText. Input's driving axes read the
// actions "gas", "brake", "steer_left", "steer_right" and "handbrake" when they are defined,
// so a rebound key drives the vehicle; with no actions defined they keep the built-in keys.
// Reading (Held, Pressed) never allocates; defining and rebinding may.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/input/Key.h"
#include "engine/input/PadButton.h"

namespace pl {

struct ActionBinding {
  std::string_view name;  // lower case with underscores
  std::array<std::optional<Key>, 2> keys{};
  std::optional<PadButton> pad;
};

class InputBindings {
 public:
  static constexpr int kMaxActions = 32;

  // Replaces every action with these, each on its defaults. More than kMaxActions, an empty
  // or repeated name is a programming error (std::invalid_argument), and nothing changes.
  static void Define(std::span<const ActionBinding> actions);
  // No actions at all: the driving axes go back to the built-in keys.
  static void Clear();

  static int Count();
  static std::optional<int> Find(std::string_view name);
  // 0 <= action < Count(); the name views the table's own copy.
  static const ActionBinding& Current(int action);
  static const ActionBinding& Default(int action);

  // One of the action's keys or its controller button is held now / went down this frame.
  // False for an action that is not defined.
  static bool Held(int action);
  static bool Pressed(int action);
  static bool Held(std::string_view name);
  static bool Pressed(std::string_view name);

  // Makes `key` the action's only key. Any other action that had the key loses it, so one key
  // never drives two actions.
  static void BindKey(int action, Key key);
  // Makes `button` the action's controller button, taken from any other action likewise.
  static void BindPad(int action, PadButton button);
  static void RestoreDefaults();
  static void RestoreDefault(int action);
  // While suspended (the settings wait for the key to bind) no action is held or pressed, so
  // that key does not also work a control. Clear() ends it too.
  static void SetSuspended(bool suspended);
  static bool suspended();
  // Counts every change of a binding, so a screen showing them can tell when to redraw.
  static int revision();

  // Storage and display texts: key names joined by a space ("Up W"; "" for none), and the
  // controller button's name ("A"; "" for none).
  static std::string KeysText(int action);
  static std::string PadText(int action);
  // Read back what KeysText/PadText gave. A text naming an unknown key or button is refused
  // (false) and the binding stays as it was.
  static bool SetKeysFromText(int action, std::string_view text);
  static bool SetPadFromText(int action, std::string_view text);
};

}  // namespace pl
