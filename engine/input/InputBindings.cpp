/*
 * Keeps a table of named actions, each with up to two keys and one controller button, and answers
 * whether an action is held or was just pressed from Input's state of the frame. Define checks and
 * fills the table; later calls change the current bindings while the defaults stay as defined.
 * Each successful change raises the revision, so a reader that remembers the number can tell when
 * a displayed binding is out of date. Suspending silences Held and Pressed without touching any
 * binding.
 */
#include "engine/input/InputBindings.h"

#include <stdexcept>

#include "engine/input/Input.h"

namespace pl {

namespace {

struct Entry {
  std::string name;
  ActionBinding current;
  ActionBinding defaults;
};

struct Table {
  std::array<Entry, InputBindings::kMaxActions> entries;
  int count = 0;
  int revision = 0;
  bool suspended = false;
};

Table table;

bool Valid(int action) {
  return action >= 0 && action < table.count;
}

// One bound input is enough; empty slots are skipped, so an action with nothing bound is never
// held.
bool HeldNow(const ActionBinding& b) {
  for (const std::optional<Key>& k : b.keys)
    if (k && Input::GetKey(*k)) return true;
  return b.pad && Input::GetPadButton(*b.pad);
}

// Bindings count separately: pressing the second key while the first is still held is a new press.
bool WentDown(const ActionBinding& b) {
  for (const std::optional<Key>& k : b.keys)
    if (k && Input::GetKeyDown(*k)) return true;
  return b.pad && Input::GetPadButtonDown(*b.pad);
}

// Keeps the keys in front, so the first slot is the one shown first.
void Compact(ActionBinding& b) {
  // Turns {none, W} into {W, none}; other combinations are already in order.
  if (!b.keys[0] && b.keys[1]) {
    b.keys[0] = b.keys[1];
    b.keys[1].reset();
  }
}

}  // namespace

void InputBindings::Define(std::span<const ActionBinding> actions) {
  if (actions.size() > static_cast<size_t>(kMaxActions))
    throw std::invalid_argument("InputBindings: more than 32 actions");
  // The whole list is checked before Clear runs, so a throw leaves the previous table in place.
  for (size_t i = 0; i < actions.size(); ++i) {
    if (actions[i].name.empty())
      throw std::invalid_argument("InputBindings: an action has no name");
    // Comparing with earlier entries only is enough to meet each pair once.
    for (size_t j = 0; j < i; ++j) {
      if (actions[j].name == actions[i].name)
        throw std::invalid_argument("InputBindings: action \"" + std::string(actions[i].name) +
                                    "\" is defined twice");
    }
  }
  Clear();
  for (const ActionBinding& a : actions) {
    Entry& e = table.entries[table.count++];
    e.name = a.name;
    e.defaults = a;
    // The name now comes from the entry's own string, which stays in the table after the caller's
    // list is gone.
    e.defaults.name = e.name;
    Compact(e.defaults);
    e.current = e.defaults;
  }
}

void InputBindings::Clear() {
  for (Entry& e : table.entries) e = Entry{};
  table.count = 0;
  table.suspended = false;
  // Counts on instead of restarting at 0, so a number remembered from the old table does not match
  // the new one.
  ++table.revision;
}

int InputBindings::Count() {
  return table.count;
}

// The index found stays valid until the next Define or Clear, as rebinding does not move entries.
std::optional<int> InputBindings::Find(std::string_view name) {
  for (int i = 0; i < table.count; ++i)
    if (table.entries[i].name == name) return i;
  return std::nullopt;
}

const ActionBinding& InputBindings::Current(int action) {
  if (!Valid(action)) throw std::out_of_range("InputBindings: no such action");
  return table.entries[action].current;
}

const ActionBinding& InputBindings::Default(int action) {
  if (!Valid(action)) throw std::out_of_range("InputBindings: no such action");
  return table.entries[action].defaults;
}

bool InputBindings::Held(int action) {
  // Suspension is tested here and in Pressed, so the lookups by name and the axes in Input that
  // use actions fall silent too.
  return !table.suspended && Valid(action) && HeldNow(table.entries[action].current);
}

bool InputBindings::Pressed(int action) {
  return !table.suspended && Valid(action) && WentDown(table.entries[action].current);
}

void InputBindings::SetSuspended(bool suspended) {
  table.suspended = suspended;
}

bool InputBindings::suspended() {
  return table.suspended;
}

bool InputBindings::Held(std::string_view name) {
  const std::optional<int> a = Find(name);
  return a && Held(*a);
}

bool InputBindings::Pressed(std::string_view name) {
  const std::optional<int> a = Find(name);
  return a && Pressed(*a);
}

void InputBindings::BindKey(int action, Key key) {
  if (!Valid(action)) return;
  // Takes the key from whichever action has it, the target included, before assigning it; the
  // other way round, the loop would erase the new binding. If steer_left has A and Left, binding A
  // to gas leaves steer_left with Left in front.
  for (int i = 0; i < table.count; ++i) {
    ActionBinding& b = table.entries[i].current;
    for (std::optional<Key>& k : b.keys)
      if (k == key) k.reset();
    Compact(b);
  }
  ActionBinding& b = table.entries[action].current;
  // Replaces both keys, so a former second key is gone; the controller button stays.
  b.keys = {key, std::nullopt};
  ++table.revision;
}

void InputBindings::BindPad(int action, PadButton button) {
  if (!Valid(action)) return;
  for (int i = 0; i < table.count; ++i) {
    ActionBinding& b = table.entries[i].current;
    // The action that had the button is left without one; its keys are not touched.
    if (b.pad == button) b.pad.reset();
  }
  table.entries[action].current.pad = button;
  ++table.revision;
}

void InputBindings::RestoreDefaults() {
  for (int i = 0; i < table.count; ++i) table.entries[i].current = table.entries[i].defaults;
  ++table.revision;
}

void InputBindings::RestoreDefault(int action) {
  if (!Valid(action)) return;
  // Copies back the keys and the button together, for this action alone.
  table.entries[action].current = table.entries[action].defaults;
  ++table.revision;
}

int InputBindings::revision() {
  return table.revision;
}

std::string InputBindings::KeysText(int action) {
  std::string text;
  if (!Valid(action)) return text;
  for (const std::optional<Key>& k : table.entries[action].current.keys) {
    if (!k) continue;
    // One space between names, the form SetKeysFromText reads back; an action without keys gives
    // an empty text.
    if (!text.empty()) text += ' ';
    text += KeyName(*k);
  }
  return text;
}

std::string InputBindings::PadText(int action) {
  if (!Valid(action) || !table.entries[action].current.pad) return {};
  return std::string(PadButtonName(*table.entries[action].current.pad));
}

bool InputBindings::SetKeysFromText(int action, std::string_view text) {
  if (!Valid(action)) return false;
  // Parsed into a local first, so a bad text returns false with the binding and revision
  // unchanged. An empty text is valid and removes both keys.
  std::array<std::optional<Key>, 2> keys{};
  size_t used = 0;
  while (!text.empty()) {
    const size_t space = text.find(' ');
    // When no space is left, find gives npos and substr takes the whole remainder as the last
    // word.
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    // Leading, trailing or doubled spaces produce empty words, which are skipped.
    if (word.empty()) continue;
    const std::optional<Key> key = KeyFromName(word);
    // An unknown name fails, and so does a third key, since there are only two slots.
    if (!key || used == keys.size()) return false;
    keys[used++] = key;
  }
  table.entries[action].current.keys = keys;
  ++table.revision;
  return true;
}

bool InputBindings::SetPadFromText(int action, std::string_view text) {
  if (!Valid(action)) return false;
  std::optional<PadButton> pad;
  // An empty text removes the button; an unknown name fails before anything is changed.
  if (!text.empty()) {
    pad = PadButtonFromName(text);
    if (!pad) return false;
  }
  table.entries[action].current.pad = pad;
  ++table.revision;
  return true;
}

}  // namespace pl
