/*
 * Keeps one elapsed time and derives the rest from it: the current cycle, whether that cycle runs
 * back, and the eased position. Changes of time go through Place, which clamps a finite tween and
 * wraps an endless one. Until Setup gives a duration the time stays at zero.
 */
#include "engine/path/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Math.h"

namespace pl {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * math::kPi / 2);
    case Ease::OutSine:
      return std::sin(t * math::kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(math::kPi * t) - 1) / 2;
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
  }
  return t;
}

void Tween::ForceInit() {
  if (_initialised) return;
  // Set before the callback runs, so that a Goto inside it does not start the set-up again.
  _initialised = true;
  if (onInitialise) onInitialise(*this);
}

void Tween::Setup(float seconds, int loops, LoopType loopType, Ease ease) {
  _duration = std::max(seconds, 0.0f);
  _loops = loops < 0 ? kEndless : std::max(loops, 1);
  _loopType = loopType;
  _ease = ease;
  _initialised = true;
  Place(_elapsed);
}

float Tween::Duration(bool includeLoops) const {
  if (!includeLoops) return _duration;
  if (endless()) return std::numeric_limits<float>::infinity();
  return _duration * static_cast<float>(_loops);
}

float Tween::Span() const {
  return _loopType == LoopType::Yoyo ? 2 * _duration : _duration;
}

void Tween::Place(float seconds) {
  if (!std::isfinite(seconds)) seconds = 0;
  if (endless()) {
    // An endless yoyo wraps over two cycles: at 10 s each, 25 s becomes 5 s, while 15 s stays in
    // the return cycle.
    const float span = Span();
    _elapsed = span > 0 ? math::Repeat(seconds, span) : 0.0f;
  } else {
    _elapsed = std::clamp(seconds, 0.0f, Duration());
  }
}

void Tween::Goto(float seconds, bool andPlay) {
  ForceInit();
  Place(seconds);
  if (andPlay) _playing = true;
}

bool Tween::isComplete() const {
  if (endless()) return false;
  return timeScale >= 0 ? _elapsed >= Duration() : _elapsed <= 0;
}

void Tween::Step(float dt) {
  if (!_playing) return;
  ForceInit();
  // Reaching an end leaves the tween playing, so a reversed timeScale moves it off again without
  // Play.
  Place(_elapsed + dt * timeScale);
}

bool Tween::cycleReversed() const {
  if (_loopType != LoopType::Yoyo || _duration <= 0) return false;
  // The end of a finite tween belongs to its last cycle, not to the one after it.
  const float cycle = std::floor(_elapsed / _duration);
  // Two yoyo cycles of 10 s end at 20 s: 2 - 1 gives index 1, a return cycle, so Position ends at
  // 0.
  const bool atEnd = !endless() && _elapsed >= Duration();
  const long index = static_cast<long>(atEnd ? cycle - 1 : cycle);
  return index % 2 == 1;
}

float Tween::Position() const {
  if (_duration <= 0) return 0;
  float inCycle;
  // Wrapping the end time would give 0 and throw a finished Restart movement back to its start.
  if (!endless() && _elapsed >= Duration()) {
    inCycle = 1;
  } else {
    inCycle = math::Repeat(_elapsed, _duration) / _duration;
  }
  const float eased = Evaluate(_ease, inCycle);
  return cycleReversed() ? 1 - eased : eased;
}

}  // namespace pl
