/*
 * Trigger callbacks set the wanted state and the blockRamp flag, and Update then turns the arm by
 * speed times frame time. A finished move snaps to an exact angle and enters Up or Down, where the
 * arm rests until the next trigger event. With an empty arm handle the animation changes nothing.
 */
#include "game/rules/GateBarrier.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace pl {

PL_COMPONENT(GateBarrier)

namespace {
// Float turns that should land exactly on 360 may fall a hair short; such a turn has closed.
constexpr float kWrapTolerance = 1e-3f;
}  // namespace

void GateBarrier::Describe(Fields<GateBarrier>& f) {
  f.Field("_gateBarrier", &GateBarrier::_gateBarrier);
  f.Field("_gateBarrierAngle", &GateBarrier::_gateBarrierAngle);
  f.Field("_animationSpeed", &GateBarrier::_animationSpeed);
  f.Field("invertDirection", &GateBarrier::invertDirection);
  f.Field("_gateBarrierStateState", &GateBarrier::_gateBarrierStateState);
}

void GateBarrier::Awake() {
  DisableVisible();
}

void GateBarrier::DisableVisible() {
  if (MeshRenderer* mesh = GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
}

void GateBarrier::OnTriggerEnter(Collider&) {
  _gateBarrierStateState = GateBarrierState::MoveUp;
  blockRamp = true;
}

void GateBarrier::OnTriggerStay(Collider&) {
  // With two colliders inside, the exit of one clears the flag and asks for closing; the other's
  // stay call sets it again, which holds the arm.
  blockRamp = true;
}

void GateBarrier::OnTriggerExit(Collider&) {
  blockRamp = false;
  _gateBarrierStateState = GateBarrierState::MoveDown;
}

void GateBarrier::Update() {
  GateBarrierAnimate();
}

void GateBarrier::GateBarrierAnimate() {
  SceneObject* armObject = _gateBarrier.get();
  if (!armObject) return;
  Transform& arm = armObject->transform();
  const float a = arm.localEulerAngles().z;
  const float d = _animationSpeed * Time::deltaTime();
  switch (_gateBarrierStateState) {
    case GateBarrierState::MoveUp:
      _closingWrapped = false;
      // Opening turns down from 0, which reads as just under 360. With an opening angle of 80 it
      // goes on while z is above 280, then snaps to -80.
      if (a <= 0.1f || a > 360 - _gateBarrierAngle) {
        arm.Rotate(Vec3(0, 0, -d));
      } else {
        arm.SetLocalEulerAngles(Vec3(0, 0, -_gateBarrierAngle));
        _gateBarrierStateState = GateBarrierState::Up;
      }
      break;
    case GateBarrierState::MoveDown:
      if (blockRamp) break;
      // A step can jump past the window below 1: 358 plus 5 reads as 3, and the flag makes the
      // next pass snap to 0 instead of starting another round.
      if (a < 1 || _closingWrapped) {
        arm.SetLocalEulerAngles(Vec3(0, 0, 0));
        _gateBarrierStateState = GateBarrierState::Down;
        _closingWrapped = false;
      } else {
        // From the open side the angle rises towards 360; a turn reaching it has closed.
        _closingWrapped = a > 180 && a + d >= 360 - kWrapTolerance;
        arm.Rotate(Vec3(0, 0, d));
      }
      break;
    case GateBarrierState::Up:
    case GateBarrierState::Down:
      break;
  }
}

}  // namespace pl
