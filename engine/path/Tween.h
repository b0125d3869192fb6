// The clock of one movement: a cycle of `duration` seconds repeated `loops` times (or without
// end), played forwards or backwards at a time scale, eased within each cycle. PathFollower
// turns its place in the tween into a place on its path; the traffic spawner reads a tween's
// total duration to spread cars along a path and jumps each car's tween to its start time.
// A tween is plain data: stepping it allocates nothing.
#pragma once

#include <functional>

#include "engine/scene/ComponentRegistry.h"

namespace pl {

PL_ENUM(Ease, Linear, InSine, OutSine, InOutSine, InOutQuad)
// Restart: each cycle runs start to end again. Yoyo: every second cycle runs back.
PL_ENUM(LoopType, Restart, Yoyo)

class Tween {
 public:
  static constexpr int kEndless = -1;

  // What the tween is built from when it initialises: its owner sets this up front, so that a
  // tween read before its first frame (ForceInit) and one started by playing agree.
  std::function<void(Tween&)> onInitialise;

  // Runs onInitialise once; later calls do nothing.
  void ForceInit();
  bool initialised() const { return _initialised; }

  // Called by onInitialise (or directly): one cycle of `seconds`, repeated `loops` times
  // (kEndless: without end). Keeps the current time, clamped into the new span.
  void Setup(float seconds, int loops, LoopType loopType, Ease ease);

  // Seconds of one cycle, or with repetitions included: infinite for an endless tween.
  float Duration(bool includeLoops = true) const;
  int loops() const { return _loops; }
  bool endless() const { return _loops == kEndless; }

  // The current time in seconds from the start (0 .. Duration()).
  float elapsed() const { return _elapsed; }
  // Jumps to `seconds` (clamped, or wrapped round an endless tween) and plays from there when
  // andPlay; a paused tween otherwise stays paused.
  void Goto(float seconds, bool andPlay);
  void Play() { _playing = true; }
  void Pause() { _playing = false; }
  bool isPlaying() const { return _playing; }
  // At the end of a finite tween (or at its start, played backwards).
  bool isComplete() const;

  // Seconds of tween time per second of game time; negative plays backwards.
  float timeScale = 1;

  // Advances by dt × timeScale while playing.
  void Step(float dt);

  // Where in the current cycle the tween is, eased: 0 at a cycle's start, 1 at its end.
  float Position() const;
  // Whether the current cycle runs backwards (a yoyo's return cycles).
  bool cycleReversed() const;

 private:
  float Span() const;  // seconds that wrap round for an endless tween: one cycle, or two (yoyo)
  void Place(float seconds);

  float _duration = 0;  // seconds of one cycle
  int _loops = 1;
  LoopType _loopType = LoopType::Restart;
  Ease _ease = Ease::Linear;
  float _elapsed = 0;
  bool _playing = false;
  bool _initialised = false;
};

// The eased value of t in 0..1.
float Evaluate(Ease ease, float t);

}  // namespace pl
