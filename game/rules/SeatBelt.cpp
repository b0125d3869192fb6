/*
 * Click latches the belt into the run state and starts the buckle sound; Update then waits for the
 * sound to end before switching the button's object off. `clicked` links the two and is not
 * cleared here, so a second click does nothing.
 */
#include "game/rules/SeatBelt.h"

#include <stdexcept>

#include "engine/audio/AudioSource.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(SeatBelt)

void SeatBelt::Describe(Fields<SeatBelt>& f) {
  f.Method("Click", &SeatBelt::Click);
}

void SeatBelt::Start() {
  audioSource.Reset(GetComponent<AudioSource>());
}

void SeatBelt::Click() {
  if (clicked) return;
  StaticHelper* run = StaticHelper::instance();
  // Checked before anything changes, so a failed press plays no sound and leaves `clicked` false.
  if (!run) throw std::runtime_error("the scene has no StaticHelper to hold the seat belt");
  AudioSource* sound = audioSource.get();
  if (sound && sound->clip()) sound->PlayOneShot(*sound->clip());
  clicked = true;
  run->seatBeltOn = true;
}

void SeatBelt::Update() {
  if (!clicked) return;
  const AudioSource* sound = audioSource.get();
  if (sound && sound->isPlaying()) return;
  gameObject().SetActive(false);
}

}  // namespace pl
