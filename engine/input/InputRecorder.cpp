/*
 * Turns each input change into one line of JSON as it arrives and keeps the lines in one
 * process-wide list. The feeding functions do not test the active flag, so their caller has to.
 * Stop leaves the list alone, so Text and WriteFile still work after it, until the next Start.
 */
#include "engine/input/InputRecorder.h"

#include <spdlog/fmt/fmt.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/time/Time.h"

namespace pl {

namespace {

std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}

// Floats written so that reading them back gives the same float.
std::string Number(float value) {
  return fmt::format("{}", value);
}

}  // namespace

void InputRecorder::Start() {
  Lines().clear();
  _active = true;
}

void InputRecorder::Stop() {
  _active = false;
}

void InputRecorder::KeyChanged(Key key, bool down) {
  // Doubled braces are fmt's escape for a literal brace. The field and kind names must stay those
  // ScriptedInput accepts, because its parser refuses unknown ones.
  Lines().push_back(fmt::format(R"({{"frame": {}, "kind": "{}", "key": "{}"}})", Time::frameCount(),
                                down ? "keyDown" : "keyUp", KeyName(key)));
}

void InputRecorder::PointerChanged(int64_t id, Vec2 position, PointerPhase phase) {
  const char* kind = phase == PointerPhase::Down   ? "pointerDown"
                     : phase == PointerPhase::Move ? "pointerMove"
                                                   : "pointerUp";
  Lines().push_back(
      fmt::format(R"({{"frame": {}, "kind": "{}", "pointer": {}, "position": [{}, {}]}})",
                  Time::frameCount(), kind, id, Number(position.x), Number(position.y)));
}

void InputRecorder::AxisSet(Axis axis, float value) {
  Lines().push_back(fmt::format(R"({{"frame": {}, "kind": "axis", "name": "{}", "value": {}}})",
                                Time::frameCount(), Input::AxisName(axis), Number(value)));
}

std::string InputRecorder::Text() {
  std::string text = "[\n";
  const std::vector<std::string>& lines = Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    // JSON allows no comma after the last element. An empty recording gives just the two brackets,
    // still a valid array.
    text += i + 1 < lines.size() ? ",\n" : "\n";
  }
  text += "]\n";
  return text;
}

bool InputRecorder::WriteFile(const std::string& path, std::string& why) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string text = Text();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, so the test comes after it to catch a late write error; a failed
  // open shows up there too.
  out.close();
  if (!out) {
    why = fmt::format("cannot write {}: {}", path, std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace pl
