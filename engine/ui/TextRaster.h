// Turns a text into a picture: white glyphs on transparent, tinted when drawn, so colour
// changes and fades never re-render. Each Text (and each drop-down item) owns one; it renders
// again only when the text or its style changes. Lines break at '\n' and, when a wrap width is
// given, between words. Glyphs come from GlyphCache and the picture is refilled in place, so a
// changing number (a timer, the speedometer) allocates nothing once its digits have been seen.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Image.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/GlyphCache.h"

namespace pl::ui {

PL_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight)

// 0 left, 0.5 centre, 1 right; and 0 top, 0.5 middle, 1 bottom.
Vec2 AnchorFraction(TextAnchor anchor);

struct TextStyle {
  int fontSize = 24;  // reference pixels per em
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  float wrapWidth = 0;    // reference pixels; 0 or less: no wrapping
  float lineSpacing = 1;  // times the font's line height
  float scale = 1;        // window pixels per reference pixel to rasterise at
  bool operator==(const TextStyle&) const = default;
};

class TextRaster {
 public:
  // The picture of `text`, or nullptr for an empty text. Throws FontError without a font.
  // With `pixels` false only the layout is made (size, last line end) and the picture keeps
  // its old pixels until a call asks for them: a run that draws nothing fills none.
  const pl::Image* Render(std::string_view text, const TextStyle& style, bool pixels = true);
  // The size `text` takes in `style`, in reference pixels, without rendering it.
  static Vec2 Measure(std::string_view text, const TextStyle& style);

  // Of the last render, in reference pixels.
  Vec2 size() const { return _size; }
  // Where the last line ends, from the picture's top-left corner (the caret of an input).
  Vec2 lastLineEnd() const { return _lastLineEnd; }
  // How often a picture was filled (tests check that unchanged texts are not re-rendered).
  int renderCount() const { return _renderCount; }

 private:
  // A line of the last layout: bytes [begin, end) of the text and its width in raster pixels.
  struct LineSpan {
    size_t begin = 0, end = 0;
    int width = 0;
  };
  static void Layout(GlyphCache& cache, std::string_view text, int wrap,
                     std::vector<LineSpan>& lines);
  void Fill();  // paints the laid-out lines into the picture

  std::vector<LineSpan> _lines;
  std::vector<GlyphCache::Placed> _placed;
  std::vector<uint8_t> _lineAlpha;  // one line's coverage before it joins the picture
  std::string _text;
  TextStyle _style;
  bool _valid = false;
  bool _filled = false;                    // the picture holds the pixels of _text
  int _width = 0, _height = 0, _step = 0;  // of the layout, in raster pixels
  ImagePtr _image;
  Vec2 _size{0, 0};
  Vec2 _lastLineEnd{0, 0};
  int _renderCount = 0;
};

}  // namespace pl::ui
