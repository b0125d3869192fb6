// Builds the one-line verdicts of the road rules ("+50XP CORRECT BLINKER USAGE") and books
// them with the scene's XP feed (MessageDialog). The rule areas call it when they judge the car;
// the feed itself decides whether the verdict counts (career mode, no rewind pending).
#pragma once

#include <string>
#include <string_view>

namespace pl {

class XpLine {
 public:
  XpLine() = delete;

  // "+" and the points, then `text` ("XP ..."): the line of an award.
  static std::string Award(int points, std::string_view text);
  // "-" and the absolute points, then `text`: the line of a penalty (points negative).
  static std::string Penalty(int points, std::string_view text);
  // Hands the line and its signed points to the feed. A scene without a feed is a content
  // fault: it throws, so the engine logs it with the calling object instead of losing it quietly.
  static void Book(std::string_view line, int points);
};

}  // namespace pl
