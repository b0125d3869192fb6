// A scroll bar: a handle that slides along a track, value 0..1 (the gear lever of the driving
// screen). Dragging the handle moves it with the finger; pressing the track beside the handle
// brings the handle's centre to the finger first. The scroll bar places its handle by setting
// the handle's anchors; onValueChanged runs on every change of the value.
#pragma once

#include "engine/scene/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace pl::ui {

// The direction in which the value grows, on screen.
PL_ENUM(ScrollDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Scrollbar : public Selectable {
 public:
  Handle<RectTransform> handleRect;
  ScrollDirection direction = ScrollDirection::LeftToRight;
  int numberOfSteps = 0;  // 0 or 1: continuous; otherwise the value snaps to that many stops
  UiEvent<float> onValueChanged;

  static void Describe(Fields<Scrollbar>& f);

  float value() const { return _value; }
  // Clamped to 0..1 (and to the steps); onValueChanged runs when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float size() const { return _size; }
  // The handle's share of the track, 0..1.
  void SetSize(float s);

  bool TakesDrag() const override { return true; }
  bool DragsAtOnce() const override { return true; }
  void Awake() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;

 private:
  float Clean(float v) const;
  // Position along the track as a fraction 0..1 in the value's direction.
  float AlongTrack(const Vec2& p) const;
  void UpdateHandle();
  void DragTo(const Vec2& p);

  float _value = 0;
  float _size = 0.2f;
  float _grabOffset = 0;  // track fraction between the finger and the handle's centre
};

}  // namespace pl::ui
