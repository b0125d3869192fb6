/*
 * Both readers cut a name down to a run of characters and hand it to ParseDigits, which does the
 * conversion and the range checks for them.
 */
#include "game/meta/ObjectNumber.h"

#include <cctype>
#include <cstdint>

namespace pl {

namespace {

bool IsSpace(char c) {
  // std::isspace is undefined for negative arguments other than EOF, and a plain char can be
  // negative; the cast prevents that.
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::optional<int> ParseDigits(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    // One more than INT32_MAX may pass here, since "-2147483648" is valid; without the minus sign
    // the last range test rejects it. Stopping this early also keeps a long run of digits from
    // overflowing the 64-bit value.
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

std::optional<int> ObjectNumber::WholeName(std::string_view name) {
  while (!name.empty() && IsSpace(name.front())) name.remove_prefix(1);
  while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
  bool negative = false;
  if (!name.empty() && (name.front() == '+' || name.front() == '-')) {
    negative = name.front() == '-';
    name.remove_prefix(1);
  }
  return ParseDigits(name, negative);
}

// "Car 12b7" gives 12, and "-5" gives 5 because a sign is skipped like any other character.
int ObjectNumber::FirstDigits(std::string_view name) {
  size_t begin = 0;
  while (begin < name.size() && !IsDigit(name[begin])) ++begin;
  size_t end = begin;
  while (end < name.size() && IsDigit(name[end])) ++end;
  return ParseDigits(name.substr(begin, end - begin), false).value_or(0);
}

}  // namespace pl
