// Runs a scene's routines and repeating calls at the frame loop's routine phase (and the
// end-of-frame phase for WaitForEndOfFrame). Entries belong to a component; they end when the
// component's object is deactivated or destroyed. Stopping never destroys a coroutine that is
// running: it is marked and released after it has suspended.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/time/Routine.h"

namespace pl {

class Component;

struct RoutineEntry {
  uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle leaf;  // the innermost running coroutine; its parents chain up
  Routine::Handle root;
  RoutineWait wait;
  bool stopped = false;
  bool running = false;
};

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the routine at once up to its first wait.
  RoutineId Start(Component& owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const Component& owner);
  bool IsRunning(RoutineId id) const;

  void Invoke(Component& owner, std::function<void()> fn, float delay, float period);
  void CancelInvoke(const Component& owner);
  bool IsInvoking(const Component& owner) const;

  // Everything owned by `owner` ends (object deactivated or destroyed).
  void EndAllOf(const Component& owner) {
    StopAll(owner);
    CancelInvoke(owner);
  }

  void RunDueRoutines();     // routine phase
  void RunRepeatingCalls();  // right after the routines
  void RunEndOfFrame();      // after rendering
  void Compact();            // end of frame: release what was stopped or finished

  size_t routineCount() const;

 private:
  struct InvokeEntry {
    Component* owner;
    std::function<void()> fn;
    double next;   // seconds of game time
    float period;  // seconds; 0 for a single call
    bool cancelled = false;
  };

  void Resume(RoutineEntry& e);
  bool IsDue(const RoutineEntry& e) const;
  static void Release(RoutineEntry& e);

  std::vector<std::unique_ptr<RoutineEntry>> _routines;
  std::deque<InvokeEntry> _invokes;
  uint64_t _nextId = 1;
};

}  // namespace pl
