/*
 * Start hides the stars, takes the number awarded from the run and records each star's authored
 * size. Update then advances a clock, activates each star when its turn comes and resizes those
 * already out. _popped counts the stars dealt with so far and is also the index of the next one.
 * The clock uses unscaled time, so the reveal runs on while the game's time is stopped.
 */
#include "game/meta/StarsController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(StarsController)

void StarsController::Describe(Fields<StarsController>& f) {
  f.Field("stars", &StarsController::stars);
  f.Field("number", &StarsController::number);
  f.Field("interval", &StarsController::interval);
  f.Field("popSeconds", &StarsController::popSeconds);
}

void StarsController::Hide() {
  for (const Handle<SceneObject>& star : stars) {
    if (SceneObject* o = star.get()) o->SetActive(false);
  }
}

void StarsController::Show() {
  for (size_t i = 0; i < stars.size() && static_cast<int>(i) < number; ++i) {
    if (SceneObject* o = stars[i].get()) o->SetActive(true);
  }
}

float StarsController::PopScale(float t, float seconds) {
  // This also keeps a zero duration from reaching the division below.
  if (seconds <= 0 || t >= seconds) return 1;
  const float u = std::max(t, 0.0f) / seconds;
  // The scale starts at 0.4, passes 0.4 + 0.3 + 0.45 = 1.15 halfway and ends at 1, so a star
  // overshoots its size before it settles.
  return 0.4f + 0.6f * u + 0.45f * std::sin(3.14159265f * u);
}

void StarsController::Start() {
  Hide();
  // Without a run, the number set in the scene stays.
  if (const StaticHelper* run = StaticHelper::instance()) number = run->starsAwarded;
  _sizes.clear();
  for (const Handle<SceneObject>& star : stars) {
    const SceneObject* o = star.get();
    const ui::RectTransform* rt = o ? o->GetComponent<ui::RectTransform>() : nullptr;
    // A star without a RectTransform still gets an entry, so that an index means the same star in
    // both lists.
    _sizes.push_back(rt ? rt->sizeDelta : Vec2(0));
  }
  _popped = 0;
  _clock = 0;
  if (interval <= 0) {
    Show();
    // Marks the stars as dealt with, so Update neither reveals them again nor plays their sounds.
    _popped = number;
  }
}

void StarsController::Update() {
  _clock += Time::unscaledDeltaTime();
  const int count = std::min(number, static_cast<int>(stars.size()));
  // With an interval of 0.5 the stars are due at 0.5, 1.0 and 1.5 seconds; a slow frame that takes
  // the clock to 1.1 releases two at once.
  while (_popped < count && _clock >= interval * static_cast<float>(_popped + 1)) {
    if (SceneObject* o = stars[static_cast<size_t>(_popped)].get()) o->SetActive(true);
    AudioSource* source = GetComponent<AudioSource>();
    if (!source) source = &gameObject().AddComponent<AudioSource>();
    source->PlayOneShot(ClipLibrary::Get("starPop"));
    ++_popped;
  }
  for (int i = 0; i < _popped && i < static_cast<int>(_sizes.size()); ++i) {
    SceneObject* o = stars[static_cast<size_t>(i)].get();
    ui::RectTransform* rt = o ? o->GetComponent<ui::RectTransform>() : nullptr;
    if (!rt) continue;
    // Counted from the moment the star was due, not from the frame that showed it.
    const float since = _clock - interval * static_cast<float>(i + 1);
    // Scaled from the recorded size, because scaling the current one would multiply the factors
    // frame after frame.
    rt->sizeDelta = _sizes[static_cast<size_t>(i)] * PopScale(since, popSeconds);
  }
}

}  // namespace pl
