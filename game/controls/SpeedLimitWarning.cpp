/*
 * Compares the vehicle's speed with the limit each frame and drives the ring's colour and the beep
 * from the result. The _warning flag marks the frames of entering and leaving the warning, and
 * Start must have saved the ring's resting colour before the first pulse.
 */
#include "game/controls/SpeedLimitWarning.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/physics/VehicleController.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/controls/PlayerVehicle.h"
#include "game/core/Events.h"
#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(SpeedLimitWarning)

void SpeedLimitWarning::Describe(Fields<SpeedLimitWarning>& f) {
  f.Field("ring", &SpeedLimitWarning::ring);
  f.Field("warningColor", &SpeedLimitWarning::warningColor);
  f.Field("pulsesPerSecond", &SpeedLimitWarning::pulsesPerSecond);
  f.Field("beepInterval", &SpeedLimitWarning::beepInterval);
  f.Listen(Events::PlayerCarSpawned, &SpeedLimitWarning::FindVehicle);
}

void SpeedLimitWarning::Start() {
  if (ui::Image* r = ring.get()) _restColor = r->color;
  FindVehicle();
}

void SpeedLimitWarning::FindVehicle() {
  _vehicle.Reset(PlayerVehicle::Find());
}

void SpeedLimitWarning::Update() {
  const StaticHelper* run = StaticHelper::instance();
  const VehicleController* car = _vehicle.get();
  // Driving at exactly the limit does not warn, nor does a gameMode of 0 or below.
  const bool over = StaticHelper::gameMode > 0 && run && car &&
                    car->speed() > static_cast<float>(run->currentSpeedLimit);
  ui::Image* r = ring.get();
  if (!over) {
    // The colour is put back once, as the warning ends.
    if (_warning && r) r->color = _restColor;
    _warning = false;
    return;
  }
  const double now = Time::time();
  // Going over beeps at once, even if _nextBeep is still ahead; with an interval of 2, a beep at
  // 10.0 is followed by one at 12.0.
  if (!_warning || now >= _nextBeep) Beep();
  _warning = true;
  if (!r) return;
  Color pulse = warningColor;
  // Keeps the ring's own opacity, so only its hue pulses.
  pulse.a = _restColor.a;
  r->color = math::Lerp(_restColor, pulse, math::Pulse(now, pulsesPerSecond));
}

void SpeedLimitWarning::Beep() {
  _nextBeep = Time::time() + beepInterval;
  AudioSource* sound = GetComponent<AudioSource>();
  if (sound && sound->clip()) sound->PlayOneShot(*sound->clip());
}

}  // namespace pl
