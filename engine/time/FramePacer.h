// Keeps a windowed game from drawing faster than the display shows: after each frame it
// sleeps (never spins) until the next frame is due at the display's refresh rate. With vsync
// the swap already waits, so the pacer finds the frame due and sleeps nothing; without it (a
// driver with no swap control, Xvfb) it saves the CPU a busy loop would burn. Called by the
// app's windowed loop once a frame; allocates nothing.
#pragma once

#include <functional>

namespace pl {

class FramePacer {
 public:
  using Now = std::function<double()>;        // seconds of real time, monotonic
  using Sleep = std::function<void(double)>;  // sleeps about that many seconds

  // `hz` of 0 or less means unknown: 60.
  explicit FramePacer(double hz);
  FramePacer(double hz, Now now, Sleep sleep);

  // Ends a frame: sleeps until one period after the previous frame's end. A frame that ran
  // late starts the schedule afresh instead of hurrying the following frames.
  void EndFrame();

  double period() const { return _period; }  // seconds

 private:
  double _period;
  double _due = -1;  // when the next frame may start; negative before the first frame
  Now _now;
  Sleep _sleep;
};

}  // namespace pl
