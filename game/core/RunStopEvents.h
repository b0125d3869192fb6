// The events on which the driving screen's controls go away (the run stops: time up or pause,
// a crash, the car parked) and come back (play resumes, a rewind ends). Components that hide
// and show a control declare both lists with one call in their Describe.
#pragma once

#include "game/core/Events.h"

namespace pl::Events {

template <typename F, typename M>
void ListenRunStopAndResume(F& f, M hide, M show) {
  for (auto name : {StopGame, RestartByCollision, SuccessfulParking}) f.Listen(name, hide);
  for (auto name : {ResumeGame, StopRewind}) f.Listen(name, show);
}

}  // namespace pl::Events
