// A guard for JSON read from files and scripts (scenes, templates, scripted input): far deeper
// nesting than any real file is refused before the text is parsed, so no recursive step after
// it (building objects, copying or freeing values) can exhaust the stack. One linear pass.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pl {

// Deeper than any scene, template or script we write by two orders of magnitude.
constexpr size_t kMaxJsonNesting = 256;

// Empty when `text` nests at most `maxDepth` arrays and objects; otherwise the place where it
// goes deeper, as a path such as `objects[0].children[0].children[0]` (shortened when long),
// followed by ": nested deeper than N levels".
std::string JsonNestingError(std::string_view text, size_t maxDepth = kMaxJsonNesting);

}  // namespace pl
