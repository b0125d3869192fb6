// The hidden judging area around a junction with traffic lights. While the player's car is
// inside, a red-light crossing reported by a light's check volume ("SemaphoreInfraction") flags
// it; when the car leaves, the area books +70 for respecting the lights or -70 for not. It stays
// active, so every pass through the junction is judged. A car is built of several colliders
// that leave one after another, so the verdict waits until a physics step has passed with no
// collider of the player's car still inside: one verdict per pass, whatever the car's build.
#pragma once

#include "engine/scene/Component.h"

namespace pl {

template <typename T>
class Fields;

class SemaphoreArea : public Component {
 public:
  bool infraction = false;  // a red-light crossing was reported while the car was inside
  int correctPoints = 70;
  int minusPoints = -70;
  bool enableMinusPoints = true;  // false: a red-light crossing costs nothing
  bool insideCollider = false;    // the player's car is inside

  // Handler of "SemaphoreInfraction".
  void Infraction();

  static void Describe(Fields<SemaphoreArea>& f);
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void FixedUpdate() override;

 private:
  void Judge();

  bool _exitPending = false;  // a "Player" collider left; the verdict is due unless another stays
  bool _stillInside = false;  // a "Player" collider entered or stayed since that exit
  int _stepsSinceExit = 0;    // physics steps begun since that exit
};

}  // namespace pl
