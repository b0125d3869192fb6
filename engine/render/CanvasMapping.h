// How the 1280x720 reference canvas of the UI lies on a window: scaled uniformly so its height
// fills the window, centred horizontally. The renderer draws the UI with it and the window
// layer turns mouse and touch positions back into canvas pixels with the same rule.
#pragma once

#include <algorithm>

#include "engine/Math.h"

namespace pl {

struct CanvasMapping {
  float scale = 1;    // window pixels per canvas pixel
  Vec2 offset{0, 0};  // window pixels of the canvas origin (top left)

  static constexpr float kReferenceWidth = 1280;
  static constexpr float kReferenceHeight = 720;

  // For a window (or drawable) of width x height pixels.
  static CanvasMapping For(float width, float height) {
    CanvasMapping m;
    m.scale = std::max(height, 1.0f) / kReferenceHeight;
    m.offset = {(width - kReferenceWidth * m.scale) * 0.5f, 0};
    return m;
  }
  Vec2 ToWindow(Vec2 canvas) const { return canvas * scale + offset; }
  Vec2 ToCanvas(Vec2 window) const { return (window - offset) / scale; }
};

}  // namespace pl
