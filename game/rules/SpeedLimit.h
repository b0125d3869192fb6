// The hidden volume at a speed-limit sign: the player's car passing it sets the limit in force
// (StaticHelper.currentSpeedLimit) for the rest of the way and shows it on the driving screen.
// The car supervisor (CarManager) enforces the limit with its periodic speed check.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

template <typename T>
class Fields;
namespace ui {
class Text;
}

class SpeedLimit : public Component {
 public:
  int speedLimit = 60;         // km/h this sign sets
  Handle<ui::Text> speedText;  // the limit display of the driving screen, optional

  static void Describe(Fields<SpeedLimit>& f);
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace pl
