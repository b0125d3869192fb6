/*
 * Keeps the frame clock in one static state and the wall clock behind a replaceable function
 * pointer. BeginFrame advances the frame values; while the fixed-step flag is set, deltaTime and
 * time read the fixed clock instead. FrameWallClock joins the two by deriving wall ticks from
 * unscaled frame time.
 */
#include "engine/time/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace pl {
namespace {

struct TimeState {
  float delta = 0;
  float unscaledDelta = 0;
  float scale = 1;
  double time = 0;
  double fixedTime = 0;
  double unscaledTime = 0;
  int64_t frame = 0;
  bool inFixed = false;
};

TimeState& Clock() {
  static TimeState state;
  return state;
}

constexpr float kFixedStep = 0.02f;

}  // namespace

float Time::deltaTime() {
  return Clock().inFixed ? kFixedStep : Clock().delta;
}
float Time::unscaledDeltaTime() {
  return Clock().unscaledDelta;
}
float Time::fixedDeltaTime() {
  return kFixedStep;
}
float Time::timeScale() {
  return Clock().scale;
}
void Time::SetTimeScale(float scale) {
  Clock().scale = std::max(0.0f, scale);
}
double Time::time() {
  return Clock().inFixed ? Clock().fixedTime : Clock().time;
}
double Time::unscaledTime() {
  return Clock().unscaledTime;
}
double Time::realtimeSinceStartup() {
  return Clock().unscaledTime;
}
int64_t Time::frameCount() {
  return Clock().frame;
}
bool Time::inFixedStep() {
  return Clock().inFixed;
}

void Time::Reset() {
  Clock() = TimeState{};
}

void Time::BeginFrame(float unscaledDelta) {
  TimeState& s = Clock();
  s.frame++;
  s.unscaledDelta = unscaledDelta;
  // At scale 0.5 a frame of 0.02 s adds 0.01 s of game time; at scale 0 game time stands still
  // while unscaledTime goes on.
  s.delta = unscaledDelta * s.scale;
  s.unscaledTime += unscaledDelta;
  s.time += s.delta;
}

void Time::SetInFixedStep(bool on) {
  Clock().inFixed = on;
}

void Time::AdvanceFixed(float dt) {
  Clock().fixedTime += dt;
}

namespace {
WallClock::Source g_source = nullptr;
int64_t ManualTicks() {
  return ManualWallClock::ticks;
}
}  // namespace

int64_t WallClock::SystemTicks() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

int64_t WallClock::NowTicks() {
  return g_source ? g_source() : SystemTicks();
}

void WallClock::SetSource(Source source) {
  g_source = source;
}

WallClock::Source WallClock::CurrentSource() {
  return g_source;
}

ManualWallClock::ManualWallClock() {
  ticks = WallClock::SystemTicks();
  WallClock::SetSource(&ManualTicks);
}

ManualWallClock::~ManualWallClock() {
  WallClock::SetSource(nullptr);
}

namespace {
// WallClock time (100-ns ticks) at unscaled frame time zero.
int64_t g_frameClockBase = 0;
int64_t FrameTicks() {
  return g_frameClockBase + static_cast<int64_t>(std::llround(Time::unscaledTime() * 1e7));
}
}  // namespace

FrameWallClock::FrameWallClock() : _previous(WallClock::CurrentSource()) {
  // The bracket is the ticks elapsed since frame time zero, so the new clock starts at the current
  // reading. With now at 100,000,000 and 2 s elapsed, the base is 80,000,000, and one second later
  // it reads 110,000,000.
  g_frameClockBase = WallClock::NowTicks() - (FrameTicks() - g_frameClockBase);
  WallClock::SetSource(&FrameTicks);
}

FrameWallClock::~FrameWallClock() {
  // Nested clocks must be destroyed in reverse order, or an older source is put back too early.
  WallClock::SetSource(_previous);
}

}  // namespace pl
