// A picture in memory: 8-bit RGBA rows, top row first. Textures made in code, rendered text and
// decoded downloads all arrive as one of these; the renderer uploads it on first use and again
// whenever `version` changes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace pl {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
  uint64_t version = 1;       // bump after changing pixels so the GPU copy is refreshed
  bool repeat = false;        // wrap (road markings) rather than clamp (UI, text)
  bool mipmaps = true;

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* Pixel(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * width + x) * 4];
  }
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace pl
