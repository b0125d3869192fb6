/*
 * One endless routine takes the lights of the current direction through green, flickering green
 * and orange, then hands the turn to the other direction. SetAll spreads the states over the
 * listed lights, and Begin notes the phase and its end so that SecondsToRed can answer between
 * steps. The three waits add up to _switchingInterval. For none of them to be negative,
 * _switchingInterval must be at least _greenFlickering, and that at least _redAndOrangeInterval.
 */
#include "game/rules/SemaphoreManager.h"

#include <algorithm>
#include <limits>
#include "engine/render/MeshRenderer.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "game/rules/Semaphore.h"

namespace pl {

PL_COMPONENT(SemaphoreManager)

void SemaphoreManager::Describe(Fields<SemaphoreManager>& f) {
  f.Field("_semaphores", &SemaphoreManager::_semaphores);
  f.Field("_switchingInterval", &SemaphoreManager::_switchingInterval);
  f.Field("_redAndOrangeInterval", &SemaphoreManager::_redAndOrangeInterval);
  f.Field("_greenFlickering", &SemaphoreManager::_greenFlickering);
  f.Field("_direction", &SemaphoreManager::_direction);
}

void SemaphoreManager::Awake() {
  // The controller's marker is seen only while building levels.
  if (MeshRenderer* mesh = GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
}

void SemaphoreManager::Start() {
  StartRoutine(UpdateSemaphores());
}

// Every light whose direction differs from _direction counts as one of the others; a null `others`
// leaves those in the state they have.
void SemaphoreManager::SetAll(SemaphoreState current, const SemaphoreState* others) {
  for (const Handle<Semaphore>& handle : _semaphores) {
    Semaphore* light = handle.get();
    if (!light) continue;
    if (light->GetDirection() == _direction)
      light->SetState(current);
    else if (others)
      light->SetState(*others);
  }
}

// Needs the same seconds as the wait that follows it, or _phaseEnd drifts from the real change.
void SemaphoreManager::Begin(int phase, float seconds) {
  _phase = phase;
  _phaseEnd = Time::time() + static_cast<double>(seconds);
}

float SemaphoreManager::SecondsToRed(const Semaphore& light) const {
  const bool listed = std::any_of(_semaphores.begin(), _semaphores.end(),
                                  [&](const Handle<Semaphore>& h) { return h.get() == &light; });
  // Infinity means no forecast: the light is not in this controller's list, or no phase has begun.
  if (!listed || _phase < 0) return std::numeric_limits<float>::infinity();
  if (light.GetDirection() != _direction) return 0;
  float left = std::max(static_cast<float>(_phaseEnd - Time::time()), 0.0f);
  // Adds the phases still to come to what is left of this one. With intervals of 10, 3 and 1, a
  // light 4 s before the end of phase 0 gets 4 + 2 + 1 = 7 s, and one 1.5 s before the end of
  // phase 1 gets 2.5 s.
  if (_phase < 1) left += _greenFlickering - _redAndOrangeInterval;
  if (_phase < 2) left += _redAndOrangeInterval;
  return left;
}

Routine SemaphoreManager::UpdateSemaphores() {
  const SemaphoreState red = SemaphoreState::Red;
  const SemaphoreState redAndOrange = SemaphoreState::RedAndOrange;
  while (true) {
    SetAll(SemaphoreState::Green, &red);
    Begin(0, _switchingInterval - _greenFlickering);
    co_await WaitForSeconds(_switchingInterval - _greenFlickering);
    SetAll(SemaphoreState::GreenFlickering, nullptr);
    Begin(1, _greenFlickering - _redAndOrangeInterval);
    co_await WaitForSeconds(_greenFlickering - _redAndOrangeInterval);
    SetAll(SemaphoreState::Orange, &redAndOrange);
    Begin(2, _redAndOrangeInterval);
    co_await WaitForSeconds(_redAndOrangeInterval);
    // Swapped only after the last wait, so the SetAll at the top of the loop turns the old
    // direction red and the new one green in one call. A value other than First or Second stays,
    // and the same lights are served every round.
    if (_direction == SemaphoreDirection::First)
      _direction = SemaphoreDirection::Second;
    else if (_direction == SemaphoreDirection::Second)
      _direction = SemaphoreDirection::First;
  }
}

}  // namespace pl
