// Warns before the speeding penalty: while the player's vehicle is above the limit in force
// (StaticHelper.currentSpeedLimit, km/h), the driving screen's limit sign pulses between its
// red and a bright warning red, with a short beep on going over and again every
// `beepInterval` seconds while it stays over. The penalty itself is the car supervisor's.
// Sits on the limit sign; allocates nothing in a frame.
#pragma once

#include "engine/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

class AudioSource;
class VehicleController;
template <typename T>
class Fields;
namespace ui {
class Image;
}

class SpeedLimitWarning : public Component {
 public:
  Handle<ui::Image> ring;  // the sign's red ring, pulsed
  Color warningColor{1.0f, 0.55f, 0.1f, 1.0f};
  float pulsesPerSecond = 3;  // per second of game time
  float beepInterval = 2;     // seconds of game time

  static void Describe(Fields<SpeedLimitWarning>& f);
  void Start() override;
  void Update() override;

  bool warning() const { return _warning; }
  void FindVehicle();  // the player's vehicle, again whenever one is spawned

 private:
  Handle<VehicleController> _vehicle;
  Color _restColor;
  bool _warning = false;
  double _nextBeep = 0;  // game time of the next beep while over the limit
  void Beep();
};

}  // namespace pl
