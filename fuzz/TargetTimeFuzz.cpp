// Fuzz target: a level's target-time text; a parsed duration must also format.
#include <cstdint>
#include <string_view>

#include "game/level/DurationParser.h"
#include "game/level/DurationText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto ticks =
      pl::DurationParser::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (ticks) (void)pl::DurationText::Format(*ticks);
  return 0;
}
