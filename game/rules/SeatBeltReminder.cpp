/*
 * Works out each frame whether the reminder is due and passes the answer to Show, which acts only
 * on a change. While it is due, Update goes on to tint the button between its resting colour and
 * pulseColor. Without a StaticHelper, or with a game mode of zero or less, it is not due.
 */
#include "game/rules/SeatBeltReminder.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(SeatBeltReminder)

void SeatBeltReminder::Describe(Fields<SeatBeltReminder>& f) {
  f.Field("button", &SeatBeltReminder::button);
  f.Field("line", &SeatBeltReminder::line);
  f.Field("pulseColor", &SeatBeltReminder::pulseColor);
  f.Field("pulsesPerSecond", &SeatBeltReminder::pulsesPerSecond);
}

void SeatBeltReminder::Start() {
  // Read before the first pulse tints the face, because Show puts this colour back when the
  // reminder ends.
  if (ui::Image* face = button.get()) _restColor = face->color;
  const StaticHelper* run = StaticHelper::instance();
  const bool remind = StaticHelper::gameMode > 0 && run && !run->seatBeltOn;
  _shown = !remind;  // so Show applies the first state whatever the scene file says
  Show(remind);
}

void SeatBeltReminder::Update() {
  const StaticHelper* run = StaticHelper::instance();
  const bool remind = StaticHelper::gameMode > 0 && run && !run->seatBeltOn;
  Show(remind);
  if (!remind) return;
  ui::Image* face = button.get();
  if (!face) return;
  face->color = math::Lerp(_restColor, pulseColor, math::Pulse(Time::time(), pulsesPerSecond));
}

// Update stops tinting once the reminder is off, so the face would stay at its last pulse colour
// if it were not restored here.
void SeatBeltReminder::Show(bool on) {
  if (on == _shown) return;
  _shown = on;
  if (SceneObject* l = line.get()) l->SetActive(on);
  if (!on)
    if (ui::Image* face = button.get()) face->color = _restColor;
}

}  // namespace pl
