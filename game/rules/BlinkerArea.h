// A hidden turn-signal area of the course: the player's car earns points when the required
// indicator was on as it entered, and loses them when it was not. Judged once, when the car
// leaves; the area then switches itself off for the rest of the attempt.
#pragma once

#include "engine/scene/Component.h"
#include "game/rules/BlinkerType.h"

namespace pl {

template <typename T>
class Fields;

class BlinkerArea : public Component {
 public:
  BlinkerType _blinkerType = BlinkerType::LeftBlinker;  // the indicator required here
  bool _isEntered = false;                              // the car is inside
  bool wasBlinkerActive = false;  // the required indicator was on when the car entered
  int correctPoints = 50;
  int minusPoints = -50;
  bool enableMinusPoints = true;  // false: a missing indicator costs nothing

  // Deactivates the area's own scene object.
  void HideObject();

  static void Describe(Fields<BlinkerArea>& f);
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace pl
