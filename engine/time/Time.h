// Frame time as the game reads it. The frame loop advances it; headless every frame is
// exactly 1/60 s so runs repeat to the bit. Inside FixedUpdate, deltaTime reads the fixed step.
#pragma once

#include <cstdint>

namespace pl {

class Time {
 public:
  static float deltaTime();          // seconds of game time this frame (fixed step in FixedUpdate)
  static float unscaledDeltaTime();  // seconds of real time this frame
  static float fixedDeltaTime();     // seconds, 0.02
  static float timeScale();
  static void SetTimeScale(float scale);  // clamped to >= 0
  static double time();                   // seconds of game time since start-up
  static double unscaledTime();           // seconds of frame-clock real time since start-up
  static double realtimeSinceStartup();   // seconds of real time, frame clock
  static int64_t frameCount();            // frames begun since start-up
  static bool inFixedStep();

  // Frame loop and tests only.
  static void Reset();
  static void BeginFrame(float unscaledDelta);
  static void SetInFixedStep(bool on);
  static void AdvanceFixed(float dt);  // game time seen by fixed updates
};

// The wall clock the game's level timer reads (100-ns ticks since the Unix epoch). Tests
// replace it with a clock they move by hand.
class WallClock {
 public:
  using Source = int64_t (*)();
  static int64_t NowTicks();
  static void SetSource(Source source);  // nullptr restores the system clock
  static Source CurrentSource();         // nullptr for the system clock
  static int64_t SystemTicks();
};

// A movable clock for tests: WallClock reads `ticks` while one is installed.
class ManualWallClock {
 public:
  ManualWallClock();
  ~ManualWallClock();
  void AdvanceSeconds(double s) { ticks += static_cast<int64_t>(s * 1e7); }
  static inline int64_t ticks = 0;
};

// Headless runs: WallClock follows the frames instead of the system, starting from the clock
// it replaced and advancing by exactly each frame's real-time length (Time::unscaledTime), so
// the level timer, its time limit and the shown time are the same on every machine however
// fast the frames run. Windowed runs keep the system clock.
class FrameWallClock {
 public:
  FrameWallClock();   // installs; the clock reads the current WallClock time at this frame
  ~FrameWallClock();  // restores the clock it replaced
  FrameWallClock(const FrameWallClock&) = delete;
  FrameWallClock& operator=(const FrameWallClock&) = delete;

 private:
  WallClock::Source _previous;
};

}  // namespace pl
