// The hidden area at a stop sign. When the player's car drives in, the car supervisor is asked
// to watch for a standstill ("CheckSpeed"); the first "SpeedStopped" while the car is inside
// earns +100 and ends the area. Leaving without having stopped costs 70, booked at the area's
// next frame step, and ends the watch ("StopCheckSpeed"). One verdict per attempt.
#pragma once

#include "engine/scene/Component.h"

namespace pl {

template <typename T>
class Fields;

class StopSignArea : public Component {
 public:
  bool _isEntered = false;  // the car has entered and the area has not judged yet
  int correctPoints = 100;
  int minusPoints = -70;
  bool enableMinusPoints = true;  // false: driving through costs nothing
  bool wasStopped = false;        // the car stood still during this visit
  bool canExit = false;           // the car has left after entering: the judgement is due

  // Handler of "SpeedStopped".
  void SpeedStopped();
  // The judgement after the car has left.
  void OutOfCollider();
  // Deactivates the area's own scene object.
  void HideObject();

  static void Describe(Fields<StopSignArea>& f);
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace pl
