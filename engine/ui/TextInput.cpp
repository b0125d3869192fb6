#include "engine/ui/TextInput.h"

namespace pl::ui {
namespace {

struct TypingState {
  std::string pending = [] {
    std::string s;
    s.reserve(TextInput::kCapacity);
    return s;
  }();
  bool wanted = false;
};

TypingState& Typing() {
  static TypingState state;
  return state;
}

void Push(std::string_view bytes) {  // whole or not at all
  std::string& p = Typing().pending;
  if (p.size() + bytes.size() > TextInput::kCapacity) return;
  p.append(bytes);
}

}  // namespace

bool IsControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7f;
}

void TextInput::Type(std::string_view utf8) {
  // A chunk that does not fit is dropped whole, so no character is ever cut in two.
  size_t kept = 0;
  for (char c : utf8) kept += IsControl(c) ? 0 : 1;
  std::string& p = Typing().pending;
  if (p.size() + kept > kCapacity) return;
  for (char c : utf8) {
    if (!IsControl(c)) p.push_back(c);
  }
}

void TextInput::Backspace() {
  Push("\b");
}
void TextInput::Submit() {
  Push("\n");
}
bool TextInput::Wanted() {
  return Typing().wanted;
}
void TextInput::SetWanted(bool wanted) {
  Typing().wanted = wanted;
}
std::string_view TextInput::Pending() {
  return Typing().pending;
}
void TextInput::Clear() {
  Typing().pending.clear();
}

}  // namespace pl::ui
