// What the UI wants drawn this frame, in reference-canvas pixels (1280x720, origin top left,
// y down), back to front. The UI fills it headless as well; the GLES renderer scales it to the
// window and draws it over the 3D view.
//
// Scaling rule (CanvasMapping): the reference canvas is scaled uniformly by
// windowHeight / 720 and centred horizontally, so the canvas always fills the window's height;
// on a window wider than 16:9 bars are left at the sides, on a narrower one the canvas's left
// and right edges fall outside the window. Pointer positions map back through the same rule.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/render/Image.h"

namespace pl {

struct UiQuad {
  Vec2 position;                 // centre, canvas pixels
  Vec2 size;                     // canvas pixels
  float rotation = 0;            // degrees, clockwise on screen
  Color color;                   // multiplies the texture; alpha included
  const Image* image = nullptr;  // null: a plain coloured rectangle
  Vec4 uv{0, 0, 1, 1};           // u0, v0, u1, v1 within the image
  Vec4 clip{0, 0, 0, 0};         // x, y, w, h scissor in canvas pixels; zero size: none
};

class UiDrawList {
 public:
  void Clear() { quads.clear(); }
  void Add(const UiQuad& q) { quads.push_back(q); }
  std::vector<UiQuad> quads;

  // Window pixels per canvas pixel. The window layer sets it (CanvasMapping::scale) so that
  // text is rasterised at the window's resolution instead of being stretched; 1 headless.
  float rasterScale = 1;
  // Whether anything draws the list. A run without a renderer clears it: texts are still laid
  // out (sizes, carets) but their pictures are not painted.
  bool pixels = true;

  // The list of the current frame: the UI system refills it in the pre-render phase, the
  // renderer draws it.
  static UiDrawList& Frame() {
    static UiDrawList list;
    return list;
  }

  static constexpr float kReferenceWidth = 1280;
  static constexpr float kReferenceHeight = 720;
};

// The canvas-to-window mapping of the scaling rule above: the renderer draws the UI with it
// and the window layer turns mouse and touch positions back into canvas pixels with it.
struct CanvasMapping {
  float scale = 1;    // window pixels per canvas pixel
  Vec2 offset{0, 0};  // window pixels of the canvas's top-left corner

  // For a window (or drawable) of width x height pixels.
  static CanvasMapping For(float windowWidth, float windowHeight) {
    CanvasMapping m;
    m.scale = windowHeight > 0 ? windowHeight / UiDrawList::kReferenceHeight : 1.0f;
    m.offset = {(windowWidth - UiDrawList::kReferenceWidth * m.scale) * 0.5f, 0.0f};
    return m;
  }
  Vec2 ToWindow(const Vec2& canvas) const { return offset + canvas * scale; }
  Vec2 ToCanvas(const Vec2& window) const { return (window - offset) / scale; }
};

}  // namespace pl
