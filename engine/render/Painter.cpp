/*
 * Paints shapes, text and noise into an image with four 8-bit channels per pixel. Circles, rings,
 * polygons, lines and text turn the distance from a pixel's centre to the shape into a coverage
 * from 0 to 1, and Blend lays the colour over the pixel by that share. Blend also drops pixels
 * outside the image, so shapes may overhang its edges. Fill and Noise write pixels directly
 * instead. Noise, Speckle and Strokes draw their randomness from the seed alone, so equal
 * arguments on equal images give equal results.
 */
#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pl {
namespace {

using math::kDeg2Rad;

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Projects p onto the segment and clamps the position to its ends. For p (5, 3) and a segment from
// (0, 0) to (4, 0), t is 20 / 16, clamped to 1, and the distance is measured to (4, 0), about
// 3.16. A segment of no length counts as the point a, which avoids dividing by zero.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0 ? Clamp01(glm::dot(p - a, ab) / len2) : 0.0f;
  return glm::length(p - (a + ab * t));
}

// Glyph strokes in a box one unit tall (y down), as polylines.
using Polyline = std::vector<Vec2>;

// Angles are in degrees and, as y runs down, grow clockwise on screen: 0 is right, 90 the bottom,
// -90 the top. The points are appended, so whatever the polyline already holds is joined to the
// arc's start by a straight stroke.
void Arc(Polyline& out, Vec2 c, Vec2 r, float a0, float a1, int steps = 14) {
  for (int i = 0; i <= steps; ++i) {
    const float a = (a0 + (a1 - a0) * i / steps) * kDeg2Rad;
    out.push_back({c.x + r.x * std::cos(a), c.y + r.y * std::sin(a)});
  }
}

Polyline Ellipse(Vec2 c, Vec2 r) {
  Polyline p;
  Arc(p, c, r, 0, 360, 28);
  return p;
}

// Width and points are shares of the text height. Separate polylines are not joined to each other.
struct Glyph {
  float width;
  std::vector<Polyline> strokes;
};

// Has strokes for the digits and for O, P, S and T. Anything else, lower-case letters included,
// yields only a width, so TextWidth and Text still agree on positions.
Glyph MakeGlyph(char ch) {
  Glyph g{0.6f, {}};
  switch (ch) {
    case '0':
      g.strokes.push_back(Ellipse({0.3f, 0.5f}, {0.3f, 0.5f}));
      break;
    case '1':
      g.width = 0.4f;
      g.strokes.push_back({{0.05f, 0.22f}, {0.3f, 0.0f}, {0.3f, 1.0f}});
      break;
    case '2': {
      Polyline p;
      // The arc runs from the upper left over the top to the right side; the two points after it
      // add the diagonal and the base.
      Arc(p, {0.3f, 0.28f}, {0.28f, 0.27f}, -165, 20);
      p.push_back({0.0f, 1.0f});
      p.push_back({0.6f, 1.0f});
      g.strokes.push_back(p);
      break;
    }
    case '3': {
      Polyline a, b;
      // The upper bowl ends at y 0.49 and the lower one starts at 0.48, both at x 0.28, so the two
      // strokes meet in the middle.
      Arc(a, {0.28f, 0.25f}, {0.26f, 0.24f}, -160, 90);
      Arc(b, {0.28f, 0.74f}, {0.3f, 0.26f}, -90, 160);
      g.strokes.push_back(a);
      g.strokes.push_back(b);
      break;
    }
    case '4':
      g.strokes.push_back({{0.45f, 1.0f}, {0.45f, 0.0f}, {0.0f, 0.68f}, {0.6f, 0.68f}});
      break;
    case '5': {
      Polyline p{{0.56f, 0.0f}, {0.1f, 0.0f}, {0.05f, 0.46f}};
      Arc(p, {0.3f, 0.68f}, {0.29f, 0.31f}, -140, 150);
      g.strokes.push_back(p);
      break;
    }
    case '6': {
      Polyline p;
      // Falling angles turn anticlockwise: from the upper right over the top to the far left at x
      // 0.03, where the stem runs down to touch the left side of the bowl.
      Arc(p, {0.32f, 0.5f}, {0.29f, 0.5f}, -60, -180);
      p.push_back({0.03f, 0.68f});
      g.strokes.push_back(p);
      g.strokes.push_back(Ellipse({0.31f, 0.7f}, {0.28f, 0.3f}));
      break;
    }
    case '7':
      g.strokes.push_back({{0.0f, 0.0f}, {0.6f, 0.0f}, {0.2f, 1.0f}});
      break;
    case '8':
      g.strokes.push_back(Ellipse({0.3f, 0.25f}, {0.24f, 0.24f}));
      g.strokes.push_back(Ellipse({0.3f, 0.74f}, {0.29f, 0.26f}));
      break;
    case '9': {
      g.strokes.push_back(Ellipse({0.29f, 0.3f}, {0.28f, 0.3f}));
      // Starts at the bowl's rightmost point, x 0.29 + 0.28, and drops straight into the arc,
      // which begins at the same x.
      Polyline p{{0.57f, 0.3f}};
      Arc(p, {0.28f, 0.5f}, {0.29f, 0.5f}, 0, 120);
      g.strokes.push_back(p);
      break;
    }
    case 'O':
      g.width = 0.72f;
      g.strokes.push_back(Ellipse({0.36f, 0.5f}, {0.36f, 0.5f}));
      break;
    case 'P': {
      Polyline p{{0.0f, 1.0f}, {0.0f, 0.0f}, {0.3f, 0.0f}};
      Arc(p, {0.3f, 0.26f}, {0.27f, 0.26f}, -90, 90);
      p.push_back({0.0f, 0.52f});
      g.strokes.push_back(p);
      break;
    }
    case 'S': {
      Polyline p;
      // Angle -270 is the bottom of the upper bowl, at y 0.51; the lower arc starts at its own
      // top, y 0.5, so one polyline forms the whole spine.
      Arc(p, {0.3f, 0.26f}, {0.28f, 0.25f}, -25, -270);
      Arc(p, {0.3f, 0.75f}, {0.3f, 0.25f}, -90, 155);
      g.strokes.push_back(p);
      break;
    }
    case 'T':
      g.strokes.push_back({{0.0f, 0.0f}, {0.6f, 0.0f}});
      g.strokes.push_back({{0.3f, 0.0f}, {0.3f, 1.0f}});
      break;
    case ' ':
      g.width = 0.4f;
      break;
    default:
      g.width = 0.4f;  // a gap keeps the rest of the text in place
      break;
  }
  return g;
}

constexpr float kGlyphGap = 0.22f;  // of the height, between glyphs

}  // namespace

// Source-over blending with colour stored unmultiplied by alpha, hence the division by outA.
// Opaque white at coverage 0.5 over opaque black gives 0.5, stored as 128. Over a fully
// transparent pixel the old colour has no weight: the result is the new colour with alpha a.
void Painter::Blend(int x, int y, const Color& c, float coverage) {
  if (x < 0 || y < 0 || x >= _image.width || y >= _image.height) return;
  const float a = Clamp01(c.a * coverage);
  if (a <= 0) return;
  uint8_t* p = _image.Pixel(x, y);
  const float da = p[3] / 255.0f;
  const float outA = a + da * (1 - a);
  const float src[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i) {
    const float d = p[i] / 255.0f;
    const float v = outA > 0 ? (src[i] * a + d * da * (1 - a)) / outA : 0;
    p[i] = static_cast<uint8_t>(std::lround(Clamp01(v) * 255));
  }
  p[3] = static_cast<uint8_t>(std::lround(Clamp01(outA) * 255));
}

// Replaces all four channels, alpha included, so a transparent colour clears the image rather than
// leaving it as it was.
void Painter::Fill(const Color& c) {
  const uint8_t v[4] = {static_cast<uint8_t>(std::lround(Clamp01(c.r) * 255)),
                        static_cast<uint8_t>(std::lround(Clamp01(c.g) * 255)),
                        static_cast<uint8_t>(std::lround(Clamp01(c.b) * 255)),
                        static_cast<uint8_t>(std::lround(Clamp01(c.a) * 255))};
  for (size_t i = 0; i < _image.rgba.size(); i += 4) std::copy(v, v + 4, &_image.rgba[i]);
}

void Painter::FillRect(float x0, float y0, float x1, float y1, const Color& c) {
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
  const int ix1 = std::min(_image.width, static_cast<int>(std::ceil(x1)));
  const int iy1 = std::min(_image.height, static_cast<int>(std::ceil(y1)));
  for (int y = iy0; y < iy1; ++y) {
    // Coverage is the overlap of the pixel with the rectangle on each axis, and the product is the
    // covered area. From x0 2.25 to x1 4.5, columns 2, 3 and 4 get 0.75, 1 and 0.5. Corners in the
    // wrong order give a negative overlap, clamped to 0, so nothing is drawn.
    const float cy = Clamp01(std::min(y + 1.0f, y1) - std::max(static_cast<float>(y), y0));
    for (int x = ix0; x < ix1; ++x) {
      const float cx = Clamp01(std::min(x + 1.0f, x1) - std::max(static_cast<float>(x), x0));
      Blend(x, y, c, cx * cy);
    }
  }
}

void Painter::FillCircle(float cx, float cy, float r, const Color& c) {
  Ring(cx, cy, r, 0, c);
}

void Painter::Ring(float cx, float cy, float rOuter, float rInner, const Color& c) {
  const int x0 = static_cast<int>(std::floor(cx - rOuter - 1));
  const int x1 = static_cast<int>(std::ceil(cx + rOuter + 1));
  const int y0 = static_cast<int>(std::floor(cy - rOuter - 1));
  const int y1 = static_cast<int>(std::ceil(cy + rOuter + 1));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // The edge fades over one pixel: with rOuter 10, coverage is 1 at distance 9.5, 0.5 at 10
      // and 0 at 10.5.
      float cov = Clamp01(rOuter - d + 0.5f);
      // Skipped for a full disc, since at distance 0 it would hold the centre to half coverage.
      if (rInner > 0) cov = std::min(cov, Clamp01(d - rInner + 0.5f));
      Blend(x, y, c, cov);
    }
  }
}

// Takes the points in either turning order, but the outline must be convex: each edge counts as an
// endless line, so a dent would cut away areas beyond its own edges. Fewer than three points draw
// nothing.
void Painter::FillConvex(const std::vector<Vec2>& pts, const Color& c) {
  if (pts.size() < 3) return;
  Vec2 lo = pts[0], hi = pts[0];
  for (const Vec2& p : pts) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Orientation, so that "inside" is the same side of every edge.
  float area = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2& a = pts[i];
    const Vec2& b = pts[(i + 1) % pts.size()];
    // Sums to twice the signed area, of which only the sign is used. The square (0, 0), (1, 0),
    // (1, 1), (0, 1) gives 2, so its sign is 1 and the distances below come out positive inside.
    area += a.x * b.y - b.x * a.y;
  }
  const float sign = area > 0 ? 1.0f : -1.0f;
  for (int y = static_cast<int>(lo.y) - 1; y <= static_cast<int>(hi.y) + 1; ++y) {
    for (int x = static_cast<int>(lo.x) - 1; x <= static_cast<int>(hi.x) + 1; ++x) {
      const Vec2 p{x + 0.5f, y + 0.5f};
      float inside = 1e9f;  // distance to the nearest edge, positive inside
      for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2& a = pts[i];
        const Vec2& b = pts[(i + 1) % pts.size()];
        const Vec2 e = glm::normalize(b - a);
        const float d = sign * (e.x * (p.y - a.y) - e.y * (p.x - a.x));
        inside = std::min(inside, d);
      }
      Blend(x, y, c, Clamp01(inside + 0.5f));
    }
  }
}

// Distance to the segment also rounds the ends: the stroke reaches half its width beyond a and b,
// and equal points leave a round dot.
void Painter::Line(Vec2 a, Vec2 b, float width, const Color& c) {
  const float h = width * 0.5f;
  const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - h - 1));
  const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + h + 1));
  const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - h - 1));
  const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + h + 1));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float d = SegmentDistance({x + 0.5f, y + 0.5f}, a, b);
      Blend(x, y, c, Clamp01(h - d + 0.5f));
    }
  }
}

// Scales the red, green and blue already in the image and leaves alpha alone, so the base colour
// has to be painted first. `cell` is the lattice spacing in pixels and must be above 0, as it is
// divided by.
void Painter::Noise(float amount, int cell, uint32_t seed) {
  const int w = _image.width, h = _image.height;
  // Whole cells per axis. The pattern meets itself smoothly at the edge when the size is a
  // multiple of `cell`: 256 pixels with cells of 32 give 8 columns, and the last blends towards
  // column 0.
  const int gx = std::max(1, w / cell), gy = std::max(1, h / cell);
  auto hash = [seed](int x, int y) {
    // Relies on unsigned arithmetic wrapping at 32 bits. The low 16 bits of the mix become a value
    // from 0 to 1.
    uint32_t v = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    v = (v ^ (v >> 13)) * 1274126177u;
    v ^= v >> 16;
    return (v & 0xffff) / 65535.0f;
  };
  // The lattice wraps (the texture tiles): its values, and each column's and row's cell and
  // smoothed fraction, are worked out once rather than per pixel.
  std::vector<float> lattice(static_cast<size_t>(gx) * gy);
  for (int y = 0; y < gy; ++y) {
    for (int x = 0; x < gx; ++x) lattice[static_cast<size_t>(y) * gx + x] = hash(x, y);
  }
  struct Axis {
    int i0, i1;  // lattice cells either side, wrapped
    float t;     // smoothed fraction between them
  };
  auto axis = [cell](int n, int g) {
    std::vector<Axis> out(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p) {
      const float f = static_cast<float>(p) / cell;
      const int i = static_cast<int>(f);
      float t = f - i;
      // Smoothstep: the slope is 0 at both ends, so no creases show along the lattice lines. A
      // fraction of 0.25 becomes about 0.156.
      t = t * t * (3 - 2 * t);
      out[static_cast<size_t>(p)] = {((i % g) + g) % g, (((i + 1) % g) + g) % g, t};
    }
    return out;
  };
  const std::vector<Axis> cols = axis(w, gx), rows = axis(h, gy);
  for (int y = 0; y < h; ++y) {
    const Axis& r = rows[static_cast<size_t>(y)];
    const float* row0 = &lattice[static_cast<size_t>(r.i0) * gx];
    const float* row1 = &lattice[static_cast<size_t>(r.i1) * gx];
    for (int x = 0; x < w; ++x) {
      const Axis& c = cols[static_cast<size_t>(x)];
      const float v = glm::mix(glm::mix(row0[c.i0], row0[c.i1], c.t),
                               glm::mix(row1[c.i0], row1[c.i1], c.t), r.t);
      // A little per-pixel grain on top of the smooth noise.
      const float grain = hash(x + 7919, y + 104729) - 0.5f;
      // The smooth part adds at most 0.7 either way and the grain 0.3, so an amount of 0.1 keeps
      // the factor between 0.9 and 1.1.
      const float f = 1 + amount * ((v - 0.5f) * 2 * 0.7f + grain * 0.6f);
      uint8_t* p = _image.Pixel(x, y);
      for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(std::clamp(p[i] * f, 0.0f, 255.0f));
    }
  }
}

namespace {

// A small deterministic generator for scattering marks.
struct Scatter {
  uint32_t state;
  // A linear congruential step, wrapping at 32 bits. The lowest 8 bits are dropped because they
  // repeat after short periods in such a generator. Both 0 and 1 can be returned.
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>((state >> 8) & 0xffff) / 65535.0f;
  }
};

}  // namespace

void Painter::Speckle(int count, float radius, const Color& c, uint32_t seed) {
  const int w = _image.width, h = _image.height;
  Scatter rnd{seed * 2654435761u + 1};
  const int reach = static_cast<int>(std::ceil(radius)) + 1;
  for (int i = 0; i < count; ++i) {
    const float cx = rnd.Next() * w, cy = rnd.Next() * h;
    // Marks vary from 0.6 to 1.4 times `radius`. Each mark takes three numbers in a fixed order,
    // so an added draw would shift all marks after it.
    const float r = radius * (0.6f + 0.8f * rnd.Next());
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const int px = static_cast<int>(std::floor(cx)) + dx;
        const int py = static_cast<int>(std::floor(cy)) + dy;
        const float d = std::hypot(px + 0.5f - cx, py + 0.5f - cy);
        const float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
        // The remainder keeps the sign of its left side, so the width is added and the remainder
        // taken again: in a 64-pixel image, column -1 becomes 63.
        if (cover > 0) Blend(((px % w) + w) % w, ((py % h) + h) % h, c, cover);
      }
  }
}

void Painter::Strokes(int count, float length, float lean, float width, const Color& c,
                      uint32_t seed) {
  const int w = _image.width, h = _image.height;
  Scatter rnd{seed * 2246822519u + 7};
  for (int i = 0; i < count; ++i) {
    // Braces fix the order of the two draws, x before y; in a parenthesised call the compiler
    // could choose either order and change the pattern.
    const Vec2 a{rnd.Next() * w, rnd.Next() * h};
    const float len = length * (0.5f + rnd.Next());
    // The stroke rises from a, since y runs down, and its top moves sideways by up to `lean`
    // either way. Its height is 0.5 to 1.5 times `length`.
    const Vec2 b{a.x + (rnd.Next() * 2 - 1) * lean, a.y - len};
    // Marks by the edge are painted again one picture over, so the pattern wraps.
    for (int oy = -1; oy <= 1; ++oy)
      for (int ox = -1; ox <= 1; ++ox) {
        const Vec2 o{static_cast<float>(ox * w), static_cast<float>(oy * h)};
        const Vec2 lo = glm::min(a, b) + o, hi = glm::max(a, b) + o;
        // Of the nine shifted copies, those wholly off the image are skipped. A stroke crossing
        // the left edge is drawn in place and once more a picture width to the right.
        if (hi.x < -width || lo.x > w + width || hi.y < -width || lo.y > h + width) continue;
        Line(a + o, b + o, width, c);
      }
  }
}

// Gaps count only between characters. "10" at height 10 is 4 + 6 for the glyphs plus one gap of
// 2.2, so 12.2; empty text gives 0.
float Painter::TextWidth(std::string_view text, float height) {
  float w = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    w += MakeGlyph(text[i]).width * height;
    if (i + 1 < text.size()) w += kGlyphGap * height;
  }
  return w;
}

void Painter::Text(std::string_view text, float cx, float cy, float height, float strokeWidth,
                   const Color& c) {
  // Coverage first (max of the strokes), so joints are not blended twice.
  const float total = TextWidth(text, height);
  const float pad = strokeWidth;
  const float left = cx - total * 0.5f, top = cy - height * 0.5f;
  // The mask's top-left corner in image pixels. It may lie outside the image, as Blend clips when
  // the mask is painted.
  const int x0 = static_cast<int>(std::floor(left - pad)),
            y0 = static_cast<int>(std::floor(top - pad));
  const int w = static_cast<int>(std::ceil(total + 2 * pad)) + 2;
  const int h = static_cast<int>(std::ceil(height + 2 * pad)) + 2;
  std::vector<float> mask(static_cast<size_t>(w) * h, 0.0f);
  const float half = strokeWidth * 0.5f;
  float pen = left;
  for (char ch : text) {
    const Glyph g = MakeGlyph(ch);
    for (const Polyline& line : g.strokes) {
      for (size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec2 a{pen + line[i].x * height, top + line[i].y * height};
        const Vec2 b{pen + line[i + 1].x * height, top + line[i + 1].y * height};
        // Each segment visits only its own box, in mask coordinates and clamped to the mask so
        // that no write falls outside it.
        const int sx0 = std::max(0, static_cast<int>(std::min(a.x, b.x) - half - 1) - x0);
        const int sx1 = std::min(w - 1, static_cast<int>(std::max(a.x, b.x) + half + 1) - x0);
        const int sy0 = std::max(0, static_cast<int>(std::min(a.y, b.y) - half - 1) - y0);
        const int sy1 = std::min(h - 1, static_cast<int>(std::max(a.y, b.y) + half + 1) - y0);
        for (int y = sy0; y <= sy1; ++y) {
          for (int x = sx0; x <= sx1; ++x) {
            const float d = SegmentDistance({x0 + x + 0.5f, y0 + y + 0.5f}, a, b);
            float& m = mask[static_cast<size_t>(y) * w + x];
            // Two strokes that each half cover a pixel leave 0.5 here; blending them one after the
            // other would give 0.75.
            m = std::max(m, Clamp01(half - d + 0.5f));
          }
        }
      }
    }
    // Must advance by the same width and gap that TextWidth adds up, or the text would no longer
    // be centred on cx.
    pen += (g.width + kGlyphGap) * height;
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) Blend(x0 + x, y0 + y, c, mask[static_cast<size_t>(y) * w + x]);
  }
}

}  // namespace pl
