/*
 * Resolves anchored rectangles to canvas pixels by recursing up the parent chain to a root canvas
 * or the scene root, then applying Compute on the way back down.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace pl::ui {

UiRect UiRect::Intersect(const UiRect& o) const {
  Vec2 lo = glm::max(min(), o.min());
  // Keeping hi at or above lo gives rectangles that do not overlap a zero size, never a negative
  // one.
  Vec2 hi = glm::max(lo, glm::min(max(), o.max()));
  return FromMinMax(lo, hi);
}

UiRect RectTransform::Compute(const UiRect& parent) const {
  const Vec2 parentMin = parent.min();
  const Vec2 parentSize = parent.size();
  const Vec2 spanMin = parentMin + anchorMin * parentSize;
  const Vec2 spanMax = parentMin + anchorMax * parentSize;
  const Vec2 size = (spanMax - spanMin) + sizeDelta;
  // With default fields in a 1280x720 parent, the pivot lands on (640, 360) and the top-left
  // corner on (590, 310).
  const Vec2 pivotPoint = spanMin + (spanMax - spanMin) * pivot + anchoredPosition;
  const Vec2 lo = pivotPoint - pivot * size;
  return {lo.x, lo.y, size.x, size.y};
}

UiRect RectTransform::WorldRect() const {
  return RectOf(gameObject());
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

UiRect RectTransform::RectOf(const SceneObject& object) {
  const SceneObject* parent = object.parent();
  if (!parent || Canvas::IsRootCanvas(object)) return UiRect::Reference();
  const UiRect parentRect = RectOf(*parent);
  const RectTransform* rt = object.GetComponent<RectTransform>();
  return rt ? rt->Compute(parentRect) : parentRect;
}

PL_COMPONENT(RectTransform)

}  // namespace pl::ui
