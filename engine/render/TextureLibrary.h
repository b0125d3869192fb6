// The game's built-in textures, painted in code on first use and shared for the life of the
// process: road surfaces and markings, parking bays, traffic-light lamp faces, road signs and a
// few surfaces for scenery. Materials name them in scene files ("mainTexture": "road"); the
// full list with what each looks like is in docs/rendering.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Image.h"

namespace pl {

class TextureLibrary {
 public:
  // The texture called `name`, or nullptr when there is none by that name.
  static ImagePtr Get(std::string_view name);
  static bool Has(std::string_view name);
  // Every name, in a stable order (for error messages and docs).
  static const std::vector<std::string>& Names();
  // "a, b, c" of Names(), for error messages.
  static std::string JoinedNames();
};

}  // namespace pl
