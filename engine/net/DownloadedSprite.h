// A downloaded picture as the UI shows it: the whole texture, its pivot at the middle of the
// bottom edge (0.5, 0) and one pixel per unit, so a promotion picture stands on its bottom edge
// wherever it is placed. The house advert and the house icons keep theirs for the app run.
#pragma once

#include "engine/Math.h"
#include "engine/render/Image.h"

namespace pl {

struct DownloadedSprite {
  ImagePtr texture;
  Vec4 rect{0, 0, 0, 0};  // pixels of the texture covered: x, y, width, height
  Vec2 pivot{0.5f, 0};    // fraction of the rectangle, from its bottom-left corner
  float pixelsPerUnit = 1;

  explicit operator bool() const { return texture != nullptr; }

  // Covers the whole of `texture`; empty for nullptr.
  static DownloadedSprite FromTexture(ImagePtr texture) {
    DownloadedSprite s;
    if (!texture) return s;
    s.rect = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    s.texture = std::move(texture);
    return s;
  }
};

}  // namespace pl
