// One run of the game: wires the services the command line asks for (trace, store, input
// script, window or headless) and drives the frame loop until the window closes or a limit of
// the command line is reached.
#pragma once

#include "app/Options.h"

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
  explicit Program(const Options& options) : _o(options) {}
  int Run();

 private:
  bool LimitReached(long frame) const;
  const Options& _o;
};

}  // namespace pl::app
