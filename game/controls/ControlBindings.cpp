/*
 * Builds the input actions from one table of defaults, lays the player's stored bindings over
 * them, and writes back only what differs from the defaults. Install has to run before Save or
 * RestoreDefaults, because both work on the actions it defines. The store is keyed by action name,
 * so renaming an action in the table cuts it off from a binding already stored.
 */
#include "game/controls/ControlBindings.h"

#include <array>
#include <string>

#include "engine/log/Log.h"
#include "game/core/SaveSystem.h"

namespace pl {

namespace {

// The row count is written out: a row added without raising it does not compile, and a row removed
// without lowering it leaves a blank action at the end.
constexpr std::array<ActionBinding, 16> kDefaults = {{
    {"gas", {Key::Up, Key::W}, std::nullopt},
    {"brake", {Key::Down, Key::S}, std::nullopt},
    {"steer_left", {Key::Left, Key::A}, std::nullopt},
    {"steer_right", {Key::Right, Key::D}, std::nullopt},
    {"handbrake", {Key::Space, std::nullopt}, PadButton::A},
    {"gear_toggle", {Key::R, std::nullopt}, PadButton::Y},
    {"indicator_left", {Key::Q, std::nullopt}, PadButton::LeftShoulder},
    {"indicator_right", {Key::E, std::nullopt}, PadButton::RightShoulder},
    {"seat_belt", {Key::B, std::nullopt}, PadButton::X},
    {"pause", {Key::Tab, std::nullopt}, PadButton::Start},
    {"camera", {Key::C, std::nullopt}, PadButton::Back},
    {"view_front", {Key::O, std::nullopt}, std::nullopt},
    {"view_top", {Key::P, std::nullopt}, std::nullopt},
    {"view_left", {Key::Digit1, std::nullopt}, std::nullopt},
    {"view_back", {Key::Digit2, std::nullopt}, std::nullopt},
    {"view_right", {Key::Digit3, std::nullopt}, std::nullopt},
}};

// Names are left out because both sides come from the same action index.
bool SameBinding(const ActionBinding& a, const ActionBinding& b) {
  return a.keys == b.keys && a.pad == b.pad;
}

}  // namespace

std::span<const ActionBinding> ControlBindings::Defaults() {
  return kDefaults;
}

void ControlBindings::Install() {
  InputBindings::Define(kDefaults);
  std::string keys, pad;
  for (int a = 0; a < InputBindings::Count(); ++a) {
    const std::string_view name = InputBindings::Current(a).name;
    if (!SaveSystem::GetKeyBinding(name, keys, pad)) continue;
    if (!InputBindings::SetKeysFromText(a, keys) || !InputBindings::SetPadFromText(a, pad)) {
      Log::Warning(
          "Controls: the stored binding of \"{}\" (keys \"{}\", controller \"{}\") names "
          "an unknown key or button; it keeps its default.",
          name, keys, pad);
      // The keys may already have been replaced when the controller text fails, so the whole
      // action is reset and not just the half that failed.
      InputBindings::RestoreDefault(a);
    }
  }
}

void ControlBindings::Save() {
  std::string keys, pad;
  for (int a = 0; a < InputBindings::Count(); ++a) {
    const ActionBinding& current = InputBindings::Current(a);
    const bool stored = SaveSystem::GetKeyBinding(current.name, keys, pad);
    // Checked before the texts are compared, so an action put back on its default loses its stored
    // entry.
    if (SameBinding(current, InputBindings::Default(a))) {
      if (stored) SaveSystem::ClearKeyBinding(current.name);
      continue;
    }
    const std::string newKeys = InputBindings::KeysText(a);
    const std::string newPad = InputBindings::PadText(a);
    // The two stored texts are only meaningful when an entry was found, hence the order of this
    // test.
    if (!stored || keys != newKeys || pad != newPad)
      SaveSystem::SetKeyBinding(current.name, newKeys, newPad);
  }
}

// With every action back on its default, Save writes nothing and clears the entries still stored.
void ControlBindings::RestoreDefaults() {
  InputBindings::RestoreDefaults();
  Save();
}

}  // namespace pl
