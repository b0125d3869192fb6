// Fuzz target: a scripted-input file (--input, recordings). It must parse or be refused with a
// message; a parsed script is applied over a few frames.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pl::Log::SetConsole(false);
  try {
    pl::ScriptedInput script = pl::ScriptedInput::FromText(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    pl::Input::Reset();
    for (int64_t frame = 0; frame < 64; ++frame) {
      pl::Input::BeginFrame();
      script.Apply(frame, static_cast<double>(frame) / 60.0);
    }
  } catch (const std::runtime_error&) {
  }
  pl::Input::Reset();
  return 0;
}
