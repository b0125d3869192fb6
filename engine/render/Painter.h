// Draws into a CPU Image with anti-aliased shapes: filled rectangles, discs and rings, convex
// polygons, thick lines and text in a small stroke font (digits and the letters road signs
// need). TextureLibrary paints the game's built-in textures with it; it runs at load time,
// never per frame.
#pragma once

#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Image.h"

namespace pl {

class Painter {
 public:
  explicit Painter(Image& image) : _image(image) {}

  // Coordinates are pixels, x right, y down; colours straight (not premultiplied) alpha.
  void Fill(const Color& c);
  void FillRect(float x0, float y0, float x1, float y1, const Color& c);
  void FillCircle(float cx, float cy, float r, const Color& c);
  void Ring(float cx, float cy, float rOuter, float rInner, const Color& c);
  // A convex polygon given clockwise or counter-clockwise.
  void FillConvex(const std::vector<Vec2>& points, const Color& c);
  void Line(Vec2 a, Vec2 b, float width, const Color& c);
  // Multiplies every pixel's colour by 1 +- amount of smooth value noise with `cell`-pixel
  // features; `seed` picks the pattern. Tiles seamlessly when the size is a multiple of cell.
  void Noise(float amount, int cell, uint32_t seed);
  // Scatters `count` small soft dots of radius `radius` (pixels) in colour `c`, at positions
  // picked by `seed`; dots crossing an edge continue on the opposite one, so a repeating
  // picture stays seamless (grit in asphalt, clover in grass).
  void Speckle(int count, float radius, const Color& c, uint32_t seed);
  // `count` short strokes of `length` pixels leaning up to `lean` pixels sideways, wrapping
  // like Speckle (grass blades).
  void Strokes(int count, float length, float lean, float width, const Color& c, uint32_t seed);
  // Text centred on (cx, cy), `height` pixels tall; unknown characters leave a gap.
  void Text(std::string_view text, float cx, float cy, float height, float strokeWidth,
            const Color& c);
  // Width in pixels that Text() would cover.
  static float TextWidth(std::string_view text, float height);

 private:
  // Blends `c` over the pixel with the given coverage 0..1.
  void Blend(int x, int y, const Color& c, float coverage);
  Image& _image;
};

}  // namespace pl
