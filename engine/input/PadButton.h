// The buttons of a game controller, by their position on a standard pad (SDL's game-controller
// layout: A at the bottom of the right cluster). The window layer feeds them to Input; the
// input bindings let the player give them to actions ("A", "Start", "DPadLeft").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pl {

// clang-format off
enum class PadButton : uint8_t {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DPadUp, DPadDown, DPadLeft, DPadRight,
  Count
};
// clang-format on

inline constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);

// "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder",
// "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight".
std::string_view PadButtonName(PadButton button);
// Exact, case-sensitive match of PadButtonName(); nullopt for anything else.
std::optional<PadButton> PadButtonFromName(std::string_view name);

}  // namespace pl
