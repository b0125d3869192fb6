// Level target times as designers type them: the accepted shapes, and the texts that must be
// refused rather than read as some other duration.
#include "game/level/DurationParser.h"
#include "support/Ticks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pl {
namespace {

using test::kHour;
using test::kMinute;
using test::kSecond;
constexpr int64_t kDay = 24 * kHour;

struct Case {
  const char* text;
  std::optional<int64_t> ticks;
};

TEST(DurationParser, ReadsTheTargetTimeShapes) {
  const Case cases[] = {
      {"00:02:00", 2 * kMinute},
      {"00:01:30", kMinute + 30 * kSecond},
      {"01:30", kHour + 30 * kMinute},  // two groups are hours and minutes
      {"2", 2 * kDay},                  // a bare number is days
      {"0", 0},
      {"1.02:03:04", kDay + 2 * kHour + 3 * kMinute + 4 * kSecond},
      {"3.04:05", 3 * kDay + 4 * kHour + 5 * kMinute},
      {"00:00:01.5", kSecond + kSecond / 2},
      {"00:00:00.0000001", 1},
      {"00:00:59.9999999", 59 * kSecond + 9'999'999},
      {"23:59:59", 23 * kHour + 59 * kMinute + 59 * kSecond},
      {"  00:02:00\t", 2 * kMinute},
      {"-00:00:10", -10 * kSecond},
      {" -1.00:00", -kDay},
      {"10675199", 10675199 * kDay},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DurationParser::Parse(c.text), c.ticks) << '"' << c.text << '"';
  }
}

TEST(DurationParser, RefusesTextsOutsideTheFormat) {
  const char* bad[] = {
      "",          " ",
      "-",         "abc",
      "2:00",      "00:2:00",
      "000:02:00", "24:00:00",
      "00:60:00",  "00:00:60",
      "00:02:",    "00:02:00:00",
      "00:02:00.", "00:00:00.12345678",
      "1.5",       "1.",
      "+00:02:00", "00 :02:00",
      "00:02 00",  "0x10",
      "2 days",    "--1",
      "00:02:00x", "1.24:00",
      "10675200",  "99999999999999999999",
  };
  for (const char* text : bad) {
    EXPECT_EQ(DurationParser::Parse(text), std::nullopt) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace pl
