#include "game/level/DurationText.h"

namespace pl {
namespace {

// At least two digits, a minus sign only for a negative value.
void AppendGroup(int64_t value, std::string& out) {
  if (value < 0) {
    out += '-';
    value = -value;
  }
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  if (n < 2) digits[n++] = '0';
  while (n > 0) out += digits[--n];
}

}  // namespace

void DurationText::Format(int64_t ticks, std::string& out) {
  // Division truncates towards zero, so each component keeps the sign of the duration.
  const int64_t minutes = ticks / kTicksPerMinute % 60;
  const int64_t seconds = ticks / kTicksPerSecond % 60;
  const int64_t millis = ticks / kTicksPerMillisecond % 1000;
  // Half away from zero on a whole number of milliseconds: 995 -> 99.5 -> 100.
  const int64_t hundredths = millis >= 0 ? (millis + 5) / 10 : -((-millis + 5) / 10);
  out.clear();  // the longest text is 12 characters, inside the small-string buffer
  AppendGroup(minutes, out);
  out += ':';
  AppendGroup(seconds, out);
  out += ':';
  AppendGroup(hundredths, out);
}

std::string DurationText::Format(int64_t ticks) {
  std::string out;
  Format(ticks, out);
  return out;
}

}  // namespace pl
