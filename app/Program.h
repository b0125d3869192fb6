// One run of the game: wires the services the command line asks for (trace, store, input
// script, window or headless) and drives the frame loop until the window closes or a limit of
// the command line is reached.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "app/Options.h"
#include "engine/input/ScriptedInput.h"
#include "engine/time/FramePacer.h"
#include "engine/time/Time.h"

namespace pl {
class Window;
class Renderer;
}  // namespace pl

namespace pl::app {

// Exit codes of a run.
enum ExitCode : int {
  kExitOk = 0,
  kExitBadOptions = 2,
  kExitContentError = 3,
  kExitUntilNotReached = 4,
  kExitNotProven = 5,
};

class Program {
 public:
  explicit Program(const Options& options);
  ~Program();
  // The whole run: Start, Frame until it says stop, Finish.
  int Run();

  // The run in steps, for a host that calls each frame itself (the browser's frame loop):
  // Start sets everything up (an exit code when the run cannot begin), Frame runs one frame
  // (false once the run is over, without running one) and Finish winds down and gives the
  // exit code.
  std::optional<int> Start();
  bool Frame();
  int Finish();
  // The host paces frames itself (the browser's animation frames): the program never sleeps.
  void SetPacedByHost() { _pacedByHost = true; }

 private:
  using Clock = std::chrono::steady_clock;
  bool LimitReached(long frame) const;
  const Options& _o;

  std::optional<FrameWallClock> _frameClock;
  std::unique_ptr<Window> _window;
  std::unique_ptr<Renderer> _renderer;
  std::optional<ScriptedInput> _script;
  std::optional<FramePacer> _pacer;
  Clock::time_point _last;
  long _frame = 0;
  bool _untilSeen = false;
  long _untilSceneFrame = -1;  // the frame in which the awaited scene loaded
  bool _shotTaken = false;
  bool _realTime = false;
  bool _pacedByHost = false;
};

}  // namespace pl::app
