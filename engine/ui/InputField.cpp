/*
 * Holds one line of UTF-8 text and mirrors it into a label and a placeholder. Text typed or set by
 * code passes through Limit before it is stored, and Show then refreshes both. ActivateInputField
 * registers the field with UiSystem, ApplyInput edits only while _focused holds, and
 * DeactivateInputField gives up the focus and reports the final text.
 */
#include "engine/ui/InputField.h"

#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"

namespace pl::ui {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; other bytes count as the start of a character.
bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

void InputField::Describe(Fields<InputField>& f) {
  DescribeSelectable(f);
  f.Field("textComponent", &InputField::textComponent);
  f.Field("placeholder", &InputField::placeholder);
  f.Field("characterLimit", &InputField::characterLimit);
  f.Field("text", &InputField::_text);
  f.Field("onValueChanged", &InputField::onValueChanged);
  f.Field("onEndEdit", &InputField::onEndEdit);
}

size_t InputField::CountCharacters(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8) n += IsContinuation(c) ? 0 : 1;
  return n;
}

std::string InputField::Limit(std::string_view text) const {
  std::string out;
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') continue;  // one line only
    if (!IsContinuation(text[i])) {
      // Tested only where a character starts, so a cut never splits one: with limit 2, "aéb" gives
      // "aé", three bytes.
      if (characterLimit > 0 && chars == static_cast<size_t>(characterLimit)) break;
      ++chars;
    }
    out.push_back(text[i]);
  }
  return out;
}

void InputField::SetText(std::string_view text) {
  std::string limited = Limit(text);
  if (limited == _text) return;
  _text = std::move(limited);
  Show();
  // A copy, so a listener that sets the text again does not change what later listeners receive.
  const std::string changed = _text;
  onValueChanged.Invoke(*this, "InputField.onValueChanged", changed);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
  _text = Limit(text);
  Show();
}

void InputField::Awake() {
  Selectable::Awake();
  _text = Limit(_text);
}

void InputField::OnEnable() {
  Show();
}

void InputField::Show() {
  if (Text* t = textComponent.get()) t->text = _text;
  if (Graphic* p = placeholder.get()) p->SetEnabled(_text.empty());
}

void InputField::ActivateInputField() {
  if (_focused || !isActiveAndEnabled() || !IsInteractable()) return;
  _focused = true;
  scene().System<UiSystem>().SetFocus(this);
}

void InputField::DeactivateInputField() {
  if (!_focused) return;
  // Cleared first, so a nested call from ClearFocus or a listener returns at once and onEndEdit is
  // not run twice.
  _focused = false;
  if (auto* ui = scene().FindSystem<UiSystem>()) ui->ClearFocus(this);
  // A copy: a listener may set the text again (the plate field stores and reloads it), and
  // every listener must hear the text the edit ended with.
  const std::string ended = _text;
  onEndEdit.Invoke(*this, "InputField.onEndEdit", ended);
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  ActivateInputField();
}

void InputField::ApplyInput(std::string_view pending) {
  if (!_focused) return;
  std::string edited = _text;
  for (size_t i = 0; i < pending.size(); ++i) {
    const char c = pending[i];
    // Return stores the edit before reporting it; input queued behind it is dropped.
    if (c == '\n') {
      SetText(edited);
      DeactivateInputField();
      return;
    }
    if (c == '\b') {
      while (!edited.empty() && IsContinuation(edited.back())) edited.pop_back();
      if (!edited.empty()) edited.pop_back();
      continue;
    }
    edited.push_back(c);
    // Limited byte by byte, so a later Backspace removes a kept character: with limit 2, "abc" and
    // a Backspace leave "a".
    edited = Limit(edited);
  }
  SetText(edited);
}

PL_COMPONENT(InputField)

}  // namespace pl::ui
