// The on-screen steering wheel of the driving screen: a finger on it turns it as it circles
// the centre, up to maxAngle either way; let go, it springs back to the middle at returnSpeed.
// value() is the turn as -1 (left) .. 1 (right); each frame it is also written to
// SteeringSources::Wheel(), where the vehicle's input settings read it. The wheel's Image is
// turned to match.
#pragma once

#include "engine/ui/Selectable.h"

namespace pl::ui {

class SteeringWheel : public Selectable {
 public:
  float maxAngle = 180;     // degrees either way
  float returnSpeed = 540;  // degrees per second of real time, once released

  static void Describe(Fields<SteeringWheel>& f) {
    DescribeSelectable(f);
    f.Field("maxAngle", &SteeringWheel::maxAngle);
    f.Field("returnSpeed", &SteeringWheel::returnSpeed);
  }

  float angle() const { return _angle; }  // degrees, clockwise on screen
  float value() const { return maxAngle > 0 ? _angle / maxAngle : 0; }

  bool TakesDrag() const override { return true; }
  bool DragsAtOnce() const override { return true; }
  void Update() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

 private:
  void Apply();

  float _angle = 0;
  int64_t _pointer = -1;  // the finger turning the wheel; -1 none
  bool _turning = false;
  float _lastPointerAngle = 0;  // degrees
};

}  // namespace pl::ui
