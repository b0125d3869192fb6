// A gate barrier: the hidden trigger volume that swings its boom arm open when anything drives
// in (the player's car and traffic alike), keeps it open while anything is inside and swings it
// shut once the volume is empty. The arm turns about its own local z axis; closed is 0 degrees,
// open is 360 minus the opening angle. No points are involved.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class Transform;

PL_ENUM(GateBarrierState, Down, Up, MoveUp, MoveDown)

class GateBarrier : public Component {
 public:
  Handle<SceneObject> _gateBarrier;  // the boom arm that swings
  float _gateBarrierAngle = 80;      // degrees: opening angle
  float _animationSpeed = 50;        // degrees per second of game time, both ways
  bool invertDirection = false;      // kept for stored levels; swings as an ordinary barrier
  bool blockRamp = false;            // something is inside: holds a closing arm
  GateBarrierState _gateBarrierStateState = GateBarrierState::Down;

  // The per-frame swing.
  void GateBarrierAnimate();
  // Hides the volume's own mesh.
  void DisableVisible();

  static void Describe(Fields<GateBarrier>& f);
  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  // The last closing turn carried the arm across 360 degrees (it has wrapped to a small angle).
  bool _closingWrapped = false;
};

}  // namespace pl
