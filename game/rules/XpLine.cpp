#include "game/rules/XpLine.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "game/rules/MessageDialog.h"

namespace pl {

std::string XpLine::Award(int points, std::string_view text) {
  std::string line = "+" + std::to_string(points);
  line += text;
  return line;
}

std::string XpLine::Penalty(int points, std::string_view text) {
  // Widened first: the absolute value of the smallest int does not fit an int.
  std::string line = "-" + std::to_string(std::llabs(static_cast<int64_t>(points)));
  line += text;
  return line;
}

void XpLine::Book(std::string_view line, int points) {
  MessageDialog* feed = MessageDialog::instance();
  if (!feed) {
    throw std::runtime_error("no MessageDialog in the scene to book \"" + std::string(line) + "\"");
  }
  feed->AddMessage(line, points);
}

}  // namespace pl
