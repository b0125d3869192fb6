/*
 * Parses a duration in one left-to-right pass, with pos as the shared cursor that the helpers
 * advance. The fields are collected as a non-negative magnitude, summed with overflow checks, and
 * given their sign last. Malformed or oversized text yields an empty optional.
 */
#include "game/level/DurationParser.h"

#include <limits>

namespace pl {
namespace {

// A minute is 600,000,000 ticks, an hour 36,000,000,000 and a day 864,000,000,000.
constexpr int64_t kTicksPerMinute = 60 * DurationParser::kTicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads a run of digits at `pos` into `out`; false when there is none or it overflows.
bool ReadNumber(std::string_view s, size_t& pos, int64_t& out, size_t& digits) {
  out = 0;
  digits = 0;
  while (pos < s.size() && IsDigit(s[pos])) {
    int d = s[pos] - '0';
    // Tests before multiplying, since signed overflow is undefined. With out at 922337203685477580
    // a next digit of 7 still fits and 8 is refused.
    if (out > (std::numeric_limits<int64_t>::max() - d) / 10) return false;
    out = out * 10 + d;
    ++pos;
    ++digits;
  }
  return digits > 0;
}

// Exactly two digits at `pos`, at most `max`.
bool ReadGroup(std::string_view s, size_t& pos, int64_t max, int64_t& out) {
  size_t digits = 0;
  // Reads the whole run of digits and then checks its length, so "123" fails instead of being
  // taken as 12 with a 3 left over.
  if (!ReadNumber(s, pos, out, digits)) return false;
  return digits == 2 && out <= max;
}

}  // namespace

std::optional<int64_t> DurationParser::Parse(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  std::string_view s = text.substr(begin, end - begin);

  size_t pos = 0;
  bool negative = false;
  if (pos < s.size() && s[pos] == '-') {
    negative = true;
    ++pos;
  }

  // The first number is either the days (followed by '.' or by the end) or the hours.
  size_t firstStart = pos;
  int64_t first = 0;
  size_t firstDigits = 0;
  // Empty or blank text and a lone minus sign end here.
  if (!ReadNumber(s, pos, first, firstDigits)) return std::nullopt;

  int64_t days = 0;
  int64_t hours = 0, minutes = 0, seconds = 0, fractionTicks = 0;
  if (pos == s.size()) {
    days = first;
  } else {
    if (s[pos] == '.') {
      days = first;
      ++pos;
      if (!ReadGroup(s, pos, 23, hours)) return std::nullopt;
    } else {
      // Rereads the same digits as hours under the stricter group rule: "1:30" and "24:00" are
      // both refused.
      pos = firstStart;
      if (!ReadGroup(s, pos, 23, hours)) return std::nullopt;
    }
    if (pos >= s.size() || s[pos] != ':') return std::nullopt;
    ++pos;
    if (!ReadGroup(s, pos, 59, minutes)) return std::nullopt;
    if (pos < s.size()) {
      if (s[pos] != ':') return std::nullopt;
      ++pos;
      if (!ReadGroup(s, pos, 59, seconds)) return std::nullopt;
      if (pos < s.size()) {
        if (s[pos] != '.') return std::nullopt;
        ++pos;
        int64_t fraction = 0;
        size_t digits = 0;
        if (!ReadNumber(s, pos, fraction, digits) || digits > 7) return std::nullopt;
        // Pads to seven digits so that the number counts ticks: ".25" reads as 25 and becomes
        // 2,500,000.
        for (size_t i = digits; i < 7; ++i) fraction *= 10;
        fractionTicks = fraction;
      }
    }
    // Refuses anything left after the last field.
    if (pos != s.size()) return std::nullopt;
  }

  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  // At most 10,675,199 whole days fit; the second check then covers the time of day added to them.
  if (days > kMax / kTicksPerDay) return std::nullopt;
  int64_t ticks = days * kTicksPerDay;
  int64_t rest =
      hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond + fractionTicks;
  if (ticks > kMax - rest) return std::nullopt;
  ticks += rest;
  // The magnitude never exceeds the int64 maximum, so negating it cannot overflow.
  return negative ? -ticks : ticks;
}

}  // namespace pl
