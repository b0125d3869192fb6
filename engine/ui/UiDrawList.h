// What the UI wants drawn this frame, in reference-canvas pixels (1280x720, origin top left,
// y down), back to front. The UI fills it headless as well; the GLES renderer scales it to the
// window and draws it over the 3D view.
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

  // The list of the current frame: the UI system refills it in the pre-render phase, the
  // renderer draws it.
  static UiDrawList& Frame() {
    static UiDrawList list;
    return list;
  }

  static constexpr float kReferenceWidth = 1280;
  static constexpr float kReferenceHeight = 720;
};

}  // namespace pl
