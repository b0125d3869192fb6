// A UI text element: instruction texts, prices, coin counts, captions, the plate. Rasterised
// (TextRaster) only when its text or layout changes; colour and fades tint the picture. With
// best fit the largest size from minSize to maxSize that fits the rectangle is used.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextRaster.h"

namespace pl::ui {

PL_ENUM(FontStyle, Normal, Bold)

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 24;  // reference pixels per em
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;       // break lines to the rectangle's width
  float lineSpacing = 1;  // times the font's line height
  bool bestFit = false;
  int minSize = 10;  // reference pixels, for best fit
  int maxSize = 40;  // reference pixels, for best fit

  static void Describe(Fields<Text>& f) {
    DescribeGraphic(f);
    f.Field("text", &Text::text);
    f.Field("fontSize", &Text::fontSize);
    f.Field("fontStyle", &Text::fontStyle);
    f.Field("alignment", &Text::alignment);
    f.Field("wrap", &Text::wrap);
    f.Field("lineSpacing", &Text::lineSpacing);
    f.Field("bestFit", &Text::bestFit);
    f.Field("minSize", &Text::minSize);
    f.Field("maxSize", &Text::maxSize);
  }

  // The size the last draw used (best fit applied), reference pixels per em.
  int renderedFontSize() const { return _renderedSize; }
  const TextRaster& raster() const { return _raster; }
  // Where the text of the last draw ends, in canvas pixels (an input field's caret).
  Vec2 caretPosition() const { return _caret; }

  void Populate(UiDrawList& list, const UiRect& rect, const Color& color,
                const Vec4& clip) override;

 private:
  int FitSize(const UiRect& rect, float scale);

  TextRaster _raster;
  int _renderedSize = 0;
  Vec2 _caret{0, 0};
  // Best-fit result for the text and rectangle it was computed for.
  std::string _fitText;
  Vec2 _fitRect{-1, -1};
  int _fitKey[5] = {0, 0, 0, 0, 0};
  int _fitSize = 0;
};

}  // namespace pl::ui
