// Typed text on its way to the focused input field. The window layer forwards SDL's text
// input events here (and Backspace); the UI system hands them to the focused InputField at the
// start of the next frame. Return, read from Input, ends the edit. While Wanted() is true the
// window layer keeps SDL text input started (the on-screen keyboard on a phone).
#pragma once

#include <string>
#include <string_view>

namespace pl::ui {

class TextInput {
 public:
  // UTF-8 text as typed; control characters are dropped.
  static void Type(std::string_view utf8);
  static void Backspace();
  // Ends the edit like Return (an on-screen keyboard's Done).
  static void Submit();

  // An input field has the focus.
  static bool Wanted();
  static void SetWanted(bool wanted);

  // The queued input in order: text, with '\b' for Backspace and '\n' for Submit. Cleared by
  // Take (the UI system) and Clear (a new frame with nothing focused, tests).
  static std::string_view Pending();
  static void Clear();

  static constexpr size_t kCapacity = 256;  // bytes queued per frame; more is dropped
};

}  // namespace pl::ui
