/*
 * Converts between keys and their names through one table indexed by the enum's value, so the
 * table must keep the order of Key.
 */
#include "engine/input/Key.h"

#include <array>

namespace pl {

namespace {

constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "A",    "B",     "C",  "D",    "E",     "F",      "G",      "H",     "I",   "J", "K", "L",
    "M",    "N",     "O",  "P",    "Q",     "R",      "S",      "T",     "U",   "V", "W", "X",
    "Y",    "Z",     "0",  "1",    "2",     "3",      "4",      "5",     "6",   "7", "8", "9",
    "Left", "Right", "Up", "Down", "Space", "Escape", "Return", "Shift", "Tab",
};

}  // namespace

std::string_view KeyName(Key key) {
  const auto i = static_cast<size_t>(key);
  // Key::Count or a value cast from beyond it gives "?", which KeyFromName does not turn back into
  // a key.
  return i < kKeyNames.size() ? kKeyNames[i] : std::string_view("?");
}

std::optional<Key> KeyFromName(std::string_view name) {
  for (size_t i = 0; i < kKeyNames.size(); ++i) {
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  }
  return std::nullopt;
}

}  // namespace pl
