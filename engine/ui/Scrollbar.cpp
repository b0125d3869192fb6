/*
 * Converts between a value in 0..1, a handle's anchors and a finger position on the track. Presses
 * and drags go through AlongTrack and DragTo to SetValue, where Clean clamps and snaps the number
 * before it is compared and stored. UpdateHandle then maps the value back to anchors. The
 * direction is handled only in AlongTrack and UpdateHandle, which must mirror each other.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

namespace pl::ui {

void Scrollbar::Describe(Fields<Scrollbar>& f) {
  DescribeSelectable(f);
  f.Field("handleRect", &Scrollbar::handleRect);
  f.Field("direction", &Scrollbar::direction);
  f.Field("numberOfSteps", &Scrollbar::numberOfSteps);
  f.Custom("value", [](Scrollbar& s, const Json& j, LoadContext& ctx) {
    float v = 0;
    FieldCodec<float>::Read(j, v, ctx);
    s._value = s.Clean(v);
  });
  f.Custom("size", [](Scrollbar& s, const Json& j, LoadContext& ctx) {
    float v = 0;
    FieldCodec<float>::Read(j, v, ctx);
    s._size = math::Clamp01(v);
  });
  f.Field("onValueChanged", &Scrollbar::onValueChanged);
}

float Scrollbar::Clean(float v) const {
  // NaN would pass through the clamp and compare unequal to everything, so the current value is
  // kept.
  if (std::isnan(v)) return _value;
  v = math::Clamp01(v);
  if (numberOfSteps > 1) {
    // Stops include both ends: 5 steps lie 0.25 apart, and 0.3 becomes round(1.2) / 4 = 0.25.
    const float steps = static_cast<float>(numberOfSteps - 1);
    v = std::round(v * steps) / steps;
  }
  return v;
}

void Scrollbar::SetValue(float v) {
  const float clean = Clean(v);
  // Compared after snapping, so a drag between two stops does not notify again.
  if (clean == _value) return;
  _value = clean;
  UpdateHandle();
  onValueChanged.Invoke(*this, "Scrollbar.onValueChanged", _value);
}

void Scrollbar::SetValueWithoutNotify(float v) {
  _value = Clean(v);
  UpdateHandle();
}

void Scrollbar::SetSize(float s) {
  _size = math::Clamp01(s);
  UpdateHandle();
}

void Scrollbar::Awake() {
  Selectable::Awake();
  _value = Clean(_value);  // the steps may have been read after the value
  UpdateHandle();
}

void Scrollbar::UpdateHandle() {
  RectTransform* h = handleRect.get();
  if (!h) return;
  // The handle travels over what its size leaves free: size 0.2 and value 0.5 span 0.4 to 0.6.
  const float lo = _value * (1 - _size);
  const float hi = lo + _size;
  switch (direction) {
    case ScrollDirection::LeftToRight:
      h->anchorMin = {lo, 0};
      h->anchorMax = {hi, 1};
      break;
    case ScrollDirection::RightToLeft:
      h->anchorMin = {1 - hi, 0};
      h->anchorMax = {1 - lo, 1};
      break;
    case ScrollDirection::TopToBottom:  // anchors run downwards
      h->anchorMin = {0, lo};
      h->anchorMax = {1, hi};
      break;
    case ScrollDirection::BottomToTop:
      // Anchors run downwards, so the span is mirrored: value 1 with size 0.2 gives 0 to 0.2, the
      // top.
      h->anchorMin = {0, 1 - hi};
      h->anchorMax = {1, 1 - lo};
      break;
  }
}

float Scrollbar::AlongTrack(const Vec2& p) const {
  // A finger off the track gives a result outside 0..1, which Clean later clamps; a track without
  // extent counts as fraction 0 before mirroring.
  const UiRect r = rect();
  const float fx = r.width > 0 ? (p.x - r.x) / r.width : 0;
  const float fy = r.height > 0 ? (p.y - r.y) / r.height : 0;
  switch (direction) {
    case ScrollDirection::LeftToRight:
      return fx;
    case ScrollDirection::RightToLeft:
      return 1 - fx;
    case ScrollDirection::TopToBottom:
      return fy;
    case ScrollDirection::BottomToTop:
      return 1 - fy;
  }
  return fx;
}

void Scrollbar::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  const float u = AlongTrack(e.position);
  const float lo = _value * (1 - _size);
  const float centre = lo + _size * 0.5f;
  // On the handle the grab point is kept; on the track the handle jumps under the finger.
  _grabOffset = (u >= lo && u <= lo + _size) ? u - centre : 0;
  DragTo(e.position);
}

void Scrollbar::OnDrag(const PointerEvent& e) {
  if (!IsInteractable()) return;
  DragTo(e.position);
}

void Scrollbar::DragTo(const Vec2& p) {
  // A handle that fills the track has no room to move, and the division below would be by zero.
  if (_size >= 1) return;
  const float u = AlongTrack(p) - _grabOffset;
  // The inverse of UpdateHandle: with size 0.2, a handle centre at 0.5 gives (0.5 - 0.1) / 0.8 =
  // 0.5.
  SetValue((u - _size * 0.5f) / (1 - _size));
}

PL_COMPONENT(Scrollbar)

}  // namespace pl::ui
