// The clock text of the driving screen and the result dialogs: minutes, seconds and hundredths
// of a duration as "mm:ss:cc". The level timer writes it every frame and the result screen's
// time labels once, so the in-place overload reuses the caller's string and never allocates.
#pragma once

#include <cstdint>
#include <string>

namespace pl {

class DurationText {
 public:
  DurationText() = delete;

  static constexpr int64_t kTicksPerMillisecond = 10'000;  // 100-ns ticks
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;

  // `ticks` (100-ns) as "{minutes:00}:{seconds:00}:{hundredths:00}". Minutes are the minutes
  // component (hours are not shown, so 60 minutes read as 00); the hundredths are the
  // milliseconds component over ten rounded half away from zero, so 995 ms or more shows 100.
  // A negative duration gives each component its minus sign ("-01:-05:-44").
  static void Format(int64_t ticks, std::string& out);
  static std::string Format(int64_t ticks);
};

}  // namespace pl
