// A one-line text entry (the licence plate): a press gives it the focus, typed text (see
// TextInput) is appended up to characterLimit characters, Backspace removes the last one, and
// the edit ends on Return, on a press anywhere else, or when the field is disabled; onEndEdit
// then runs with the text. The text is shown in textComponent, the placeholder while empty.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace pl::ui {

class InputField : public Selectable {
 public:
  Handle<Text> textComponent;
  Handle<Graphic> placeholder;
  int characterLimit = 0;  // characters (code points); 0: no limit
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  static void Describe(Fields<InputField>& f);

  const std::string& text() const { return _text; }
  // Cut to characterLimit; onValueChanged runs when the text changes.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);

  bool isFocused() const { return _focused; }
  // Takes the focus (and asks the window layer for text input).
  void ActivateInputField();
  // Ends the edit: onEndEdit runs once with the text.
  void DeactivateInputField();

  // Applies queued input: text, '\b' for Backspace, '\n' to end the edit (the UI system).
  void ApplyInput(std::string_view pending);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEvent& e) override;

  static size_t CountCharacters(std::string_view utf8);

 private:
  void Show();
  std::string Limit(std::string_view text) const;

  std::string _text;
  bool _focused = false;
};

}  // namespace pl::ui
