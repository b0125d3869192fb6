/*
 * Lets the player rebind one input action by pressing a key or pad button. Listen registers the
 * row in the shared `g_waiting` and suspends the input actions; Update polls for the press, binds
 * and saves it, and StopListening ends the wait. After a capture the actions resume one Update
 * later, through `_resumeActions`. Rows that are not waiting redraw when the bindings' revision
 * changes.
 */
#include "game/meta/KeyBindingRow.h"

#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/controls/ControlBindings.h"

namespace pl {

namespace {

// Shared by all rows. Actions may resume only while this is empty, or one row's ending would wake
// the controls during another row's wait.
Handle<KeyBindingRow> g_waiting;  // the row waiting for a key, if any

// The names printed on controllers, short enough for a row.
std::string_view PadLabel(PadButton button) {
  switch (button) {
    case PadButton::LeftStick:
      return "LS";
    case PadButton::RightStick:
      return "RS";
    case PadButton::LeftShoulder:
      return "LB";
    case PadButton::RightShoulder:
      return "RB";
    case PadButton::DPadUp:
      return "D-pad up";
    case PadButton::DPadDown:
      return "D-pad down";
    case PadButton::DPadLeft:
      return "D-pad left";
    case PadButton::DPadRight:
      return "D-pad right";
    default:
      return PadButtonName(button);
  }
}

}  // namespace

PL_COMPONENT(KeyBindingRow)

void KeyBindingRow::Describe(Fields<KeyBindingRow>& f) {
  f.Field("action", &KeyBindingRow::action);
  f.Field("keysText", &KeyBindingRow::keysText);
  f.Field("waitingText", &KeyBindingRow::waitingText);
  f.Method("Listen", &KeyBindingRow::Listen);
}

void KeyBindingRow::Start() {
  // An unknown action name is a content mistake, so it stops here instead of leaving a row that
  // can never bind.
  if (!InputBindings::Find(action))
    throw std::runtime_error("KeyBindingRow: no input action \"" + action + "\"");
  if (auto* button = GetComponent<ui::Button>()) button->onClick.AddListener([this] { Listen(); });
  Refresh();
}

void KeyBindingRow::Listen() {
  // Ending the other row's wait resumes the actions at once, so the suspension below has to come
  // after it.
  if (KeyBindingRow* other = g_waiting.get(); other && other != this) other->StopListening(true);
  g_waiting.Reset(this);
  InputBindings::SetSuspended(true);
  _resumeActions = false;
  _listening = true;
  // Update skips this frame, so the key or button that pressed the row is not itself taken as the
  // binding.
  _listenFrame = Time::frameCount();
  Refresh();
}

void KeyBindingRow::StopListening(bool now) {
  if (g_waiting.get() == this) g_waiting.Reset(nullptr);
  if (now && !g_waiting.get()) InputBindings::SetSuspended(false);
  _resumeActions = !now;
  _listening = false;
  // Forgets the revision last drawn, so the row counts as out of date until Refresh has redrawn
  // its keys.
  _shownRevision = -1;
  Refresh();
}

void KeyBindingRow::OnDisable() {
  // A resume still pending is carried out here, as a disabled row cannot leave it to its next
  // Update.
  if (_listening || _resumeActions) StopListening(true);
  _resumeActions = false;
}

void KeyBindingRow::Update() {
  if (_resumeActions) {
    _resumeActions = false;
    // Another row may have begun waiting since this one took its key; the actions then stay
    // suspended for it.
    if (!g_waiting.get()) InputBindings::SetSuspended(false);
  }
  if (_listening && _listenFrame != Time::frameCount()) {
    const std::optional<int> a = InputBindings::Find(action);
    // Tested before the key loop, which would otherwise bind Escape like any other key.
    if (!a || Input::GetKeyDown(Key::Escape)) {
      StopListening(false);
      return;
    }
    // The first match ends the wait: if several go down in one frame, the lowest key number wins,
    // and keys come before pad buttons.
    for (int k = 0; k < kKeyCount; ++k) {
      if (!Input::GetKeyDown(static_cast<Key>(k))) continue;
      InputBindings::BindKey(*a, static_cast<Key>(k));
      ControlBindings::Save();
      StopListening(false);
      return;
    }
    for (int b = 0; b < kPadButtonCount; ++b) {
      if (!Input::GetPadButtonDown(static_cast<PadButton>(b))) continue;
      InputBindings::BindPad(*a, static_cast<PadButton>(b));
      ControlBindings::Save();
      StopListening(false);
      return;
    }
  }
  if (!_listening && _shownRevision != InputBindings::revision()) Refresh();
}

void KeyBindingRow::Refresh() {
  ui::Text* text = keysText.get();
  if (!text) return;
  if (_listening) {
    text->text = waitingText;
    return;
  }
  _shownRevision = InputBindings::revision();
  std::string shown;
  const std::optional<int> a = InputBindings::Find(action);
  if (a) {
    const ActionBinding& b = InputBindings::Current(*a);
    for (const std::optional<Key>& k : b.keys) {
      if (!k) continue;
      if (!shown.empty()) shown += " / ";
      shown += KeyName(*k);
    }
    if (b.pad) {
      if (!shown.empty()) shown += " / ";
      shown += "pad ";
      shown += PadLabel(*b.pad);
    }
  }
  // An action with neither key nor pad button shows a dash, so the row is not blank.
  text->text = shown.empty() ? "-" : shown;
}

}  // namespace pl
