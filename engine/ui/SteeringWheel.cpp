#include "engine/ui/SteeringWheel.h"

#include <cmath>

#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/SteeringSources.h"

namespace pl::ui {
namespace {

// A finger this close to the centre (as a share of the radius) has no usable direction.
constexpr float kDeadZone = 0.15f;

}  // namespace

void SteeringWheel::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  if (_turning || !IsInteractable()) return;
  const UiRect r = rect();
  const Vec2 d = e.position - r.center();
  _pointer = e.pointerId;
  _turning = true;
  _lastPointerAngle = std::atan2(d.y, d.x) * math::kRad2Deg;
}

void SteeringWheel::OnDrag(const PointerEvent& e) {
  if (!_turning || e.pointerId != _pointer) return;
  const UiRect r = rect();
  const Vec2 d = e.position - r.center();
  const float radius = std::min(r.width, r.height) * 0.5f;
  if (glm::length(d) < radius * kDeadZone) return;
  // y grows downwards, so atan2 grows clockwise on screen, the way the wheel turns right.
  const float a = std::atan2(d.y, d.x) * math::kRad2Deg;
  _angle = math::Clamp(_angle + math::DeltaAngle(_lastPointerAngle, a), -maxAngle, maxAngle);
  _lastPointerAngle = a;
  Apply();
}

void SteeringWheel::OnPointerUp(const PointerEvent& e) {
  Selectable::OnPointerUp(e);
  if (e.pointerId == _pointer) {
    _turning = false;
    _pointer = -1;
  }
}

void SteeringWheel::OnDisable() {
  Selectable::OnDisable();
  _turning = false;
  _pointer = -1;
  _angle = 0;
  Apply();
}

void SteeringWheel::Update() {
  if (!_turning && _angle != 0)
    _angle = math::MoveTowards(_angle, 0, returnSpeed * Time::unscaledDeltaTime());
  Apply();
}

void SteeringWheel::Apply() {
  if (auto* img = GetComponent<Image>()) img->rotation = _angle;
  SteeringSources::SetWheel(value());
}

PL_COMPONENT(SteeringWheel)

}  // namespace pl::ui
