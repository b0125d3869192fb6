#include "engine/ui/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/FontLibrary.h"

namespace pl::ui {
namespace {

struct Line {
  std::string text;
  int width = 0;  // raster pixels
};

int Width(TTF_Font* font, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Breaks at '\n', then greedily between words to keep within `wrap` pixels (0: no limit). A
// single word wider than the limit keeps a line of its own.
std::vector<Line> Layout(TTF_Font* font, std::string_view text, int wrap) {
  std::vector<Line> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
    if (wrap <= 0) {
      std::string s(para);
      lines.push_back({s, Width(font, s)});
    } else {
      std::string current;
      size_t i = 0;
      bool any = false;
      while (i <= para.size()) {
        size_t sp = para.find(' ', i);
        std::string_view word = para.substr(i, sp == std::string_view::npos ? sp : sp - i);
        std::string candidate =
            current.empty() && !any ? std::string(word) : current + " " + std::string(word);
        if (any && Width(font, candidate) > wrap) {
          lines.push_back({current, Width(font, current)});
          current = std::string(word);
        } else {
          current = candidate;
        }
        any = true;
        if (sp == std::string_view::npos) break;
        i = sp + 1;
      }
      lines.push_back({current, Width(font, current)});
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

int RasterSize(const TextStyle& style) {
  return std::max(1,
                  static_cast<int>(std::lround(static_cast<float>(style.fontSize) * style.scale)));
}

int LineStep(TTF_Font* font, const TextStyle& style) {
  return std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(font) * style.lineSpacing)));
}

int WrapPixels(const TextStyle& style) {
  return style.wrapWidth > 0 ? static_cast<int>(std::floor(style.wrapWidth * style.scale)) : 0;
}

}  // namespace

Vec2 AnchorFraction(TextAnchor anchor) {
  const int i = static_cast<int>(anchor);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

Vec2 TextRaster::Measure(std::string_view text, const TextStyle& style) {
  if (text.empty()) return {0, 0};
  TTF_Font* font = FontLibrary::Get(RasterSize(style), style.bold);
  std::vector<Line> lines = Layout(font, text, WrapPixels(style));
  int w = 0;
  for (const Line& l : lines) w = std::max(w, l.width);
  const int h = LineStep(font, style) * static_cast<int>(lines.size() - 1) + TTF_FontHeight(font);
  return Vec2(static_cast<float>(w), static_cast<float>(h)) / style.scale;
}

const Image* TextRaster::Render(std::string_view text, const TextStyle& style) {
  if (_valid && text == _text && style == _style) return _text.empty() ? nullptr : _image.get();
  _text = text;
  _style = style;
  _valid = true;
  if (text.empty()) {
    _size = _lastLineEnd = {0, 0};
    return nullptr;
  }

  TTF_Font* font = nullptr;
  try {
    font = FontLibrary::Get(RasterSize(style), style.bold);
  } catch (...) {
    // Remembered as failed for this text and style: no retry (and no new error) every frame.
    _image.reset();
    _size = _lastLineEnd = {0, 0};
    throw;
  }
  std::vector<Line> lines = Layout(font, text, WrapPixels(style));
  int w = 1;
  for (const Line& l : lines) w = std::max(w, l.width);
  const int step = LineStep(font, style);
  const int h = step * static_cast<int>(lines.size() - 1) + TTF_FontHeight(font);
  const float align = AnchorFraction(style.alignment).x;

  // The same picture object is refilled, so the renderer's texture for it stays its own.
  if (!_image) _image = std::make_shared<Image>();
  const uint64_t version = _image->version + 1;
  *_image = Image(w, h);
  _image->version = version;
  _image->mipmaps = false;
  Image* image = _image.get();
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (line.text.empty()) continue;
    SDL_Surface* glyphs =
        TTF_RenderUTF8_Blended(font, line.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) continue;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    if (!rgba) continue;
    const int x0 = static_cast<int>(std::lround((w - rgba->w) * align));
    const int y0 = static_cast<int>(i) * step;
    for (int y = 0; y < rgba->h; ++y) {
      const int ty = y0 + y;
      if (ty < 0 || ty >= h) continue;
      const auto* src = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
      for (int x = 0; x < rgba->w; ++x) {
        const int tx = x0 + x;
        if (tx < 0 || tx >= w) continue;
        uint8_t* dst = image->Pixel(tx, ty);
        dst[0] = dst[1] = dst[2] = 255;
        dst[3] = std::max(dst[3], src[x * 4 + 3]);
      }
    }
    SDL_FreeSurface(rgba);
  }
  _size = Vec2(static_cast<float>(w), static_cast<float>(h)) / style.scale;
  const Line& last = lines.back();
  const float lastX = (static_cast<float>(w - last.width) * align + static_cast<float>(last.width));
  _lastLineEnd =
      Vec2(lastX, static_cast<float>(step) * static_cast<float>(lines.size() - 1)) / style.scale;
  ++_renderCount;
  return _image.get();
}

}  // namespace pl::ui
