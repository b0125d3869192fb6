// Level buttons, their stars and reward labels learn which level they stand for from the names
// of their scene objects ("12", "Reward 3"), so a scene author numbers objects and no table is
// needed. These are the two ways a name is read.
#pragma once

#include <optional>
#include <string_view>

namespace pl {

class ObjectNumber {
 public:
  ObjectNumber() = delete;

  // The whole name as a decimal integer (surrounding spaces and one sign allowed); nothing when
  // it is not a whole number or lies beyond 32 bits.
  static std::optional<int> WholeName(std::string_view name);
  // The first run of decimal digits in the name; 0 when there is none or it lies beyond 32 bits.
  static int FirstDigits(std::string_view name);
};

}  // namespace pl
