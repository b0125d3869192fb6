// Reads the durations that level designers type into scenes (a level's target time) into
// signed 100-ns ticks. LevelController calls it while setting a level up; the accepted texts
// are "[-][d.]hh:mm[:ss[.fffffff]]" or a bare whole number of days, with blanks around.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pl {

class DurationParser {
 public:
  DurationParser() = delete;

  static constexpr int64_t kTicksPerSecond = 10'000'000;

  // The duration in 100-ns ticks, or nothing when the text is not in the format above.
  // Hours run 0 to 23, minutes and seconds 0 to 59, each exactly two digits; the fraction of a
  // second has one to seven digits. "01:30" is one hour thirty minutes, "2" two days.
  static std::optional<int64_t> Parse(std::string_view text);
};

}  // namespace pl
