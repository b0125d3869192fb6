/*
 * Turns a text component into at most one textured quad per draw. Populate settles the font size,
 * through FitSize when best fit is on, has the raster lay out the text, and places the result in
 * the rectangle by its alignment.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/UiDrawList.h"

namespace pl::ui {

int Text::FitSize(const UiRect& rect, float scale) {
  // Keeps the range valid: minSize 50 with maxSize 40 gives 40 to 40, and no size falls below 1.
  const int lo0 = std::max(1, std::min(minSize, maxSize));
  const int hi0 = std::max(lo0, maxSize);
  const int key[5] = {lo0, hi0, fontStyle == FontStyle::Bold, wrap,
                      static_cast<int>(lineSpacing * 1000)};
  if (_fitText == text && _fitRect == rect.size() && std::equal(key, key + 5, _fitKey))
    return _fitSize;
  TextStyle style;
  style.bold = fontStyle == FontStyle::Bold;
  style.wrapWidth = wrap ? rect.width : 0;
  style.lineSpacing = lineSpacing;
  style.scale = scale;
  int lo = lo0, hi = hi0;
  // The largest size whose text fits; the smallest when none does.
  while (lo < hi) {
    // Rounds up so that the range shrinks on each pass: with lo 10 and hi 11, mid is 11. Rounding
    // down would give 10, and if that fits, lo would stay at 10 forever.
    const int mid = (lo + hi + 1) / 2;
    style.fontSize = mid;
    const Vec2 size = TextRaster::Measure(text, style);
    if (size.x <= rect.width + 0.5f && size.y <= rect.height + 0.5f) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  _fitText = text;
  _fitRect = rect.size();
  std::copy(key, key + 5, _fitKey);
  _fitSize = lo;
  return lo;
}

void Text::Populate(UiDrawList& list, const UiRect& rect, const Color& color, const Vec4& clip) {
  const float scale = list.rasterScale > 0 ? list.rasterScale : 1.0f;
  const ::pl::Image* image = nullptr;
  try {
    TextStyle style;
    style.fontSize = bestFit && !text.empty() ? FitSize(rect, scale) : std::max(1, fontSize);
    style.bold = fontStyle == FontStyle::Bold;
    style.alignment = alignment;
    style.wrapWidth = wrap ? rect.width : 0;
    style.lineSpacing = lineSpacing;
    style.scale = scale;
    _renderedSize = style.fontSize;
    image = _raster.Render(text, style, list.pixels);
  } catch (const FontError& e) {
    FontLibrary::ReportFailure(gameObject().Path(), e);
    return;
  }
  const Vec2 frac = AnchorFraction(alignment);
  const Vec2 size = _raster.size();
  // The fraction shares out the free space: a picture 80 wide, centred in a rectangle 200 wide,
  // starts 60 in.
  const Vec2 topLeft = rect.min() + (rect.size() - size) * frac;
  // The top of the line the caret stands on; an empty text has one line of the font's height.
  const float lineHeight = static_cast<float>(_renderedSize) * 1.15f;
  // Set before the returns below, so an empty or fully transparent text still has a caret
  // position.
  _caret = text.empty() ? rect.min() + (rect.size() - Vec2(0, lineHeight)) * frac
                        : topLeft + _raster.lastLineEnd();
  if (!image || color.a <= 0) return;
  // A picture that only touches the clip's edge counts as outside.
  if (clip.z > 0 && clip.w > 0 &&
      (topLeft.x >= clip.x + clip.z || topLeft.y >= clip.y + clip.w ||
       topLeft.x + size.x <= clip.x || topLeft.y + size.y <= clip.y))
    return;
  UiQuad q;
  q.position = topLeft + size * 0.5f;
  q.size = size;
  q.color = color;
  q.image = image;
  q.clip = clip;
  list.Add(q);
}

PL_COMPONENT(Text)

}  // namespace pl::ui
