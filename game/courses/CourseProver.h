// Proves a course drivable before a player is offered it: the validator's checks, then the
// real "Game" scene built around it with the autopilot at the wheel, headless and in this
// process, far faster than real time. Proven means parked with three stars inside the target
// time. The run uses a scratch preferences store and no frame hooks, so the player's progress,
// the window and the trace's frame pacing are left as they were; the scene that was running is
// unloaded (callers load the next one). Called by EndlessLessons, `parkline --prove` and tests.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/DataValue.h"

namespace pl {

struct ProofResult {
  bool proven = false;
  std::string why;                    // what failed, one line; empty when proven
  std::vector<std::string> problems;  // the validator's lines
  int stars = 0;
  double driveSeconds = 0;   // game seconds from the load to the parking
  double targetSeconds = 0;  // the course's target time
  double wallSeconds = 0;    // real seconds the whole proof took
  double loadSeconds = 0;    // of which building the scene
  double cpuSeconds = 0;     // processor time the proof took (what the wall clock shows on an
                             // idle machine; a busy one stretches the wall clock)
};

class CourseProver {
 public:
  CourseProver() = delete;

  // `file` names the course in problem lines; `vehicle` is the garage vehicle that drives it.
  static ProofResult Prove(const DataValue& course, int vehicle, const std::string& file);
};

}  // namespace pl
