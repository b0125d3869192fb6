// The rectangle of a UI object inside its parent's rectangle: anchors, pivot, anchored position
// and size, in reference-canvas pixels (1280x720, origin top left, y down; anchor and pivot
// (0, 0) are the top-left corner, (1, 1) the bottom-right). Widgets, the UI system's hit
// testing and drawing, and the scripted-input resolver read the world rectangle from here.
#pragma once

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"

namespace pl::ui {

// An axis-aligned rectangle in canvas pixels, y down.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Half-open on the far edges, so two touching rectangles never both contain a point.
  bool Contains(const Vec2& p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
  bool operator==(const UiRect&) const = default;

  static UiRect Reference() { return {0, 0, 1280, 720}; }
  static UiRect FromMinMax(const Vec2& lo, const Vec2& hi) {
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  UiRect Intersect(const UiRect& o) const;
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};   // fraction of the parent rectangle
  Vec2 anchorMax{0.5f, 0.5f};   // fraction of the parent rectangle
  Vec2 pivot{0.5f, 0.5f};       // fraction of this rectangle
  Vec2 anchoredPosition{0, 0};  // pixels from the anchor reference point to the pivot
  Vec2 sizeDelta{100, 100};     // pixels added to the anchors' span

  static void Describe(Fields<RectTransform>& f) {
    f.Field("anchorMin", &RectTransform::anchorMin);
    f.Field("anchorMax", &RectTransform::anchorMax);
    f.Field("pivot", &RectTransform::pivot);
    f.Field("anchoredPosition", &RectTransform::anchoredPosition);
    f.Field("sizeDelta", &RectTransform::sizeDelta);
  }

  // This rectangle inside `parent`: the anchors span anchorMin..anchorMax of the parent, the
  // size is that span plus sizeDelta, and the pivot sits at anchoredPosition from the point
  // of the anchor span that the pivot names.
  UiRect Compute(const UiRect& parent) const;
  // In canvas pixels through the parent chain (see RectOf).
  UiRect WorldRect() const;

  // Stretches over the whole parent (anchors 0..1, no offsets).
  void Stretch();

  // The rectangle of any scene object in canvas pixels: a root canvas and an object at the
  // scene root fill the reference canvas; an object without a RectTransform fills its parent.
  static UiRect RectOf(const SceneObject& object);
};

}  // namespace pl::ui
