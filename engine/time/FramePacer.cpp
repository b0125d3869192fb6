#include "engine/time/FramePacer.h"

#include <chrono>
#include <thread>

namespace pl {
namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SleepSeconds(double s) {
  std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

}  // namespace

FramePacer::FramePacer(double hz) : FramePacer(hz, SteadySeconds, SleepSeconds) {}

FramePacer::FramePacer(double hz, Now now, Sleep sleep)
    : _period(1.0 / (hz > 0 ? hz : 60.0)), _now(std::move(now)), _sleep(std::move(sleep)) {}

void FramePacer::EndFrame() {
  const double now = _now();
  if (_due < 0 || now >= _due) {
    // On time with vsync, late, or the first frame: the next one is due a period from now.
    _due = now + _period;
    return;
  }
  _sleep(_due - now);
  _due += _period;
}

}  // namespace pl
