#include "engine/ui/TextRaster.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/FontLibrary.h"

namespace pl::ui {
namespace {

int Floor26(int v) {
  return (v & -64) / 64;
}

int RasterSize(const TextStyle& style) {
  return std::max(1,
                  static_cast<int>(std::lround(static_cast<float>(style.fontSize) * style.scale)));
}

int LineStep(const GlyphCache& cache, const TextStyle& style) {
  return std::max(1, static_cast<int>(std::lround(cache.lineSkip() * style.lineSpacing)));
}

int WrapPixels(const TextStyle& style) {
  return style.wrapWidth > 0 ? static_cast<int>(std::floor(style.wrapWidth * style.scale)) : 0;
}

}  // namespace

Vec2 AnchorFraction(TextAnchor anchor) {
  const int i = static_cast<int>(anchor);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

// Breaks at '\n', then greedily between words to keep within `wrap` pixels (0: no limit). A
// single word wider than the limit keeps a line of its own. Words are separated by single
// spaces, so a line is always a span of the text and needs no string of its own.
void TextRaster::Layout(GlyphCache& cache, std::string_view text, int wrap,
                        std::vector<LineSpan>& lines) {
  lines.clear();
  auto span = [&](size_t b, size_t e) { return text.substr(b, e - b); };
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    const size_t paraEnd = nl == std::string_view::npos ? text.size() : nl;
    if (wrap <= 0) {
      lines.push_back({start, paraEnd, cache.Width(span(start, paraEnd))});
    } else {
      size_t lineBegin = start, lineEnd = start, i = start;
      bool any = false;
      while (true) {
        size_t sp = text.find(' ', i);
        if (sp == std::string_view::npos || sp > paraEnd) sp = paraEnd;
        // The candidate is the current line, a space and this word: the span up to its end.
        if (any && cache.Width(span(lineBegin, sp)) > wrap) {
          lines.push_back({lineBegin, lineEnd, cache.Width(span(lineBegin, lineEnd))});
          lineBegin = i;
        }
        lineEnd = sp;
        any = true;
        if (sp == paraEnd) break;
        i = sp + 1;
      }
      lines.push_back({lineBegin, lineEnd, cache.Width(span(lineBegin, lineEnd))});
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
}

Vec2 TextRaster::Measure(std::string_view text, const TextStyle& style) {
  if (text.empty()) return {0, 0};
  GlyphCache& cache = GlyphCache::Get(RasterSize(style), style.bold);
  // Layout scratch shared by all measurements (the game measures on its one thread).
  static std::vector<LineSpan> lines;
  Layout(cache, text, WrapPixels(style), lines);
  int w = 0;
  for (const LineSpan& l : lines) w = std::max(w, l.width);
  const int h = LineStep(cache, style) * static_cast<int>(lines.size() - 1) + cache.height();
  return Vec2(static_cast<float>(w), static_cast<float>(h)) / style.scale;
}

const pl::Image* TextRaster::Render(std::string_view text, const TextStyle& style, bool pixels) {
  const bool same = _valid && text == _text && style == _style;
  if (same && (_filled || !pixels)) return _text.empty() ? nullptr : _image.get();
  if (!same) {
    _text.assign(text);
    _style = style;
    _valid = true;
    _filled = text.empty();
    if (text.empty()) {
      _size = _lastLineEnd = {0, 0};
      return nullptr;
    }
    GlyphCache* cache = nullptr;
    try {
      cache = &GlyphCache::Get(RasterSize(style), style.bold);
    } catch (...) {
      // Remembered as failed for this text and style: no retry (and no new error) every frame.
      _image.reset();
      _size = _lastLineEnd = {0, 0};
      _filled = true;
      throw;
    }
    Layout(*cache, _text, WrapPixels(style), _lines);
    _width = 1;
    for (const LineSpan& l : _lines) _width = std::max(_width, l.width);
    _step = LineStep(*cache, style);
    _height = _step * static_cast<int>(_lines.size() - 1) + cache->height();
    const float align = AnchorFraction(style.alignment).x;
    _size = Vec2(static_cast<float>(_width), static_cast<float>(_height)) / style.scale;
    const LineSpan& last = _lines.back();
    const float lastX =
        static_cast<float>(_width - last.width) * align + static_cast<float>(last.width);
    _lastLineEnd = Vec2(lastX, static_cast<float>(_step) * static_cast<float>(_lines.size() - 1)) /
                   style.scale;
    if (!_image) _image = std::make_shared<pl::Image>();
  }
  if (pixels) Fill();
  return _image.get();
}

void TextRaster::Fill() {
  GlyphCache& cache = GlyphCache::Get(RasterSize(_style), _style.bold);
  const int w = _width, h = _height;
  const float align = AnchorFraction(_style.alignment).x;
  // The same picture object and pixel storage are refilled, so the renderer's texture for it
  // stays its own and a picture no larger than before needs no new memory.
  pl::Image* image = _image.get();
  image->width = w;
  image->height = h;
  image->rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  image->version += 1;
  image->mipmaps = false;
  for (size_t i = 0; i < _lines.size(); ++i) {
    const LineSpan& span = _lines[i];
    if (span.begin == span.end) continue;
    const GlyphCache::Line line =
        cache.Shape(std::string_view(_text).substr(span.begin, span.end - span.begin), _placed);
    if (line.width <= 0 || line.height <= 0) continue;
    // Within a line overlapping glyphs add up their coverage bits, between lines the stronger
    // coverage wins: both as the text always looked.
    const int lw = line.width, lh = line.height;
    _lineAlpha.assign(static_cast<size_t>(lw) * lh, 0);
    for (const GlyphCache::Placed& p : _placed) {
      const GlyphCache::Glyph& g = *p.glyph;
      const int gx = line.xStart + Floor26(p.x) + g.left;
      const int gy = line.yStart + Floor26(p.y) - g.top;
      for (int y = std::max(0, -gy); y < g.rows && gy + y < lh; ++y) {
        const uint8_t* src = g.alpha.data() + static_cast<size_t>(y) * g.width;
        uint8_t* dst = _lineAlpha.data() + static_cast<size_t>(gy + y) * lw;
        for (int x = std::max(0, -gx); x < g.width && gx + x < lw; ++x) dst[gx + x] |= src[x];
      }
    }
    const int x0 = static_cast<int>(std::lround((w - lw) * align));
    const int y0 = static_cast<int>(i) * _step;
    for (int y = 0; y < lh; ++y) {
      const int ty = y0 + y;
      if (ty < 0 || ty >= h) continue;
      const uint8_t* src = _lineAlpha.data() + static_cast<size_t>(y) * lw;
      for (int x = 0; x < lw; ++x) {
        const int tx = x0 + x;
        if (tx < 0 || tx >= w) continue;
        uint8_t* dst = image->Pixel(tx, ty);
        dst[0] = dst[1] = dst[2] = 255;
        dst[3] = std::max(dst[3], src[x]);
      }
    }
  }
  _filled = true;
  ++_renderCount;
}

}  // namespace pl::ui
