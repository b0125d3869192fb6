/*
 * Converts between controller buttons and their names through one table indexed by the enum's
 * value, so the table must keep the order of PadButton.
 */
#include "engine/input/PadButton.h"

#include <array>

namespace pl {

namespace {

constexpr std::array<std::string_view, kPadButtonCount> kPadNames = {
    "A",
    "B",
    "X",
    "Y",
    "Back",
    "Guide",
    "Start",
    "LeftStick",
    "RightStick",
    "LeftShoulder",
    "RightShoulder",
    "DPadUp",
    "DPadDown",
    "DPadLeft",
    "DPadRight",
};

}  // namespace

std::string_view PadButtonName(PadButton button) {
  const auto i = static_cast<size_t>(button);
  // PadButton::Count or beyond gives "?", which PadButtonFromName does not accept.
  return i < kPadNames.size() ? kPadNames[i] : std::string_view("?");
}

std::optional<PadButton> PadButtonFromName(std::string_view name) {
  for (size_t i = 0; i < kPadNames.size(); ++i) {
    if (kPadNames[i] == name) return static_cast<PadButton>(i);
  }
  return std::nullopt;
}

}  // namespace pl
