// Lengths of time in the game's duration ticks (what target times and the lesson timer count),
// for tests that write times out.
#pragma once

#include <cstdint>

#include "game/level/DurationText.h"

namespace pl::test {

inline constexpr int64_t kMillisecond = DurationText::kTicksPerMillisecond;
inline constexpr int64_t kSecond = DurationText::kTicksPerSecond;
inline constexpr int64_t kMinute = DurationText::kTicksPerMinute;
inline constexpr int64_t kHour = 60 * kMinute;

}  // namespace pl::test
