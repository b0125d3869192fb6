// The keyboard keys the game reads: letters, digits, arrows and a few control keys. The window
// layer maps its key codes onto these; scripted input names them ("A", "7", "Left", "Space").
// Escape doubles as the device's back button.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pl {

// clang-format off
enum class Key : uint8_t {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Left, Right, Up, Down,
  Space, Escape, Return, Shift,
  Tab,
  Count
};
// clang-format on

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// The name scripts use: "A".."Z", "0".."9", "Left", "Right", "Up", "Down", "Space", "Escape",
// "Return", "Shift", "Tab".
std::string_view KeyName(Key key);
// Exact, case-sensitive match of KeyName(); nullopt for anything else.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace pl
