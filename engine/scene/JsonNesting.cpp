/*
 * Scans JSON text once for brackets nested beyond a limit and reports the place as a path. Open
 * containers are kept on a vector instead of by recursion, so deep input does not use up the call
 * stack. Syntax is not checked, and an empty result means only that the limit was kept.
 */
#include "engine/scene/JsonNesting.h"

#include <vector>

namespace pl {

namespace {

struct Level {
  bool array = false;
  size_t index = 0;      // position in an array
  std::string_view key;  // the current member of an object
};

// An object with key a, an array at index 1 and an object with key b give a[1].b.
std::string PathOf(const std::vector<Level>& stack) {
  constexpr size_t kLongest = 160;
  std::string path;
  for (const Level& level : stack) {
    if (level.array) {
      path += "[" + std::to_string(level.index) + "]";
    } else {
      if (!path.empty()) path += ".";
      path += level.key;
    }
    if (path.size() > kLongest) {
      path += "...";
      break;
    }
  }
  return path.empty() ? "(root)" : path;
}

}  // namespace

std::string JsonNestingError(std::string_view text, size_t maxDepth) {
  std::vector<Level> stack;
  std::string_view lastString;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      const size_t start = i + 1;
      // Brackets and commas inside strings must not count; skipping the character after a
      // backslash keeps an escaped quote from ending the string.
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
      lastString = text.substr(start, i < text.size() ? i - start : text.size() - start);
      continue;
    }
    switch (c) {
      case '[':
      case '{':
        if (stack.size() >= maxDepth) {
          return PathOf(stack) + ": nested deeper than " + std::to_string(maxDepth) + " levels";
        }
        stack.push_back(Level{c == '[', 0, {}});
        break;
      case ']':
      case '}':
        if (!stack.empty()) stack.pop_back();
        break;
      case ',':
        if (!stack.empty() && stack.back().array) stack.back().index++;
        break;
      case ':':
        // Only the colon shows that the last string was a key and not a value.
        if (!stack.empty() && !stack.back().array) stack.back().key = lastString;
        break;
      default:
        break;
    }
  }
  return {};
}

}  // namespace pl
