/*
 * Drives coroutines and delayed calls from the frame loop. Start runs a routine up to its first
 * wait; the awaited object writes that wait into the routine's entry through SetWait, and later
 * passes test it and call Resume. The entry tracks the innermost coroutine as its leaf, and
 * parents are reached through the promises. Stopping and cancelling flag entries instead of
 * erasing them; Compact erases them later, so a pass walking by index is not disturbed.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

namespace pl {

namespace detail {
void SetWait(Routine::promise_type& p, RoutineWait::Kind kind, double until,
             std::function<bool()> pred) {
  // Start sets the entry on the root and Routine::await_suspend hands it on to a child, so a
  // nested wait lands in the same entry.
  RoutineEntry* e = p.entry;
  if (!e) return;
  e->wait.kind = kind;
  e->wait.until = until;
  e->wait.until_ = std::move(pred);
}
}  // namespace detail

void Routine::await_suspend(Handle parent) {
  // The child runs at once as the entry's new innermost coroutine.
  Handle child = Release();
  RoutineEntry* e = parent.promise().entry;
  child.promise().entry = e;
  child.promise().parent = parent;
  if (e) {
    // Both are set before the child resumes, because its first wait overwrites the kind; set
    // afterwards, Child would hide that wait and IsDue would keep returning false.
    e->leaf = child;
    e->wait.kind = RoutineWait::Kind::Child;
  }
  // A child that finishes without waiting stays the leaf, already done; Resume then frees it and
  // continues the parent.
  child.resume();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  // At game time 2.0 a wait of 0.5 stores 2.5, and the first routine pass at or past 2.5 resumes
  // it.
  detail::SetWait(h.promise(), RoutineWait::Kind::GameTime, Time::time() + seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  detail::SetWait(h.promise(), RoutineWait::Kind::RealTime, Time::realtimeSinceStartup() + seconds);
}
void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
  detail::SetWait(h.promise(), RoutineWait::Kind::EndOfFrame, 0);
}
void NextFrame::await_suspend(Routine::Handle h) const {
  detail::SetWait(h.promise(), RoutineWait::Kind::NextFrame, 0);
}
void WaitUntil::await_suspend(Routine::Handle h) {
  detail::SetWait(h.promise(), RoutineWait::Kind::Until, 0, std::move(predicate));
}

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
  // Handles do not free their coroutine frames when they go away, so whatever is still suspended
  // is destroyed here.
  for (auto& e : _routines) Release(*e);
}

void Scheduler::Release(RoutineEntry& e) {
  // Destroying the root frees the whole chain: each parent owns nothing of its child, so
  // destroy from the leaf upwards.
  Routine::Handle h = e.leaf;
  while (h) {
    // Read before destroy, which frees the promise holding the link.
    Routine::Handle parent = h.promise().parent;
    h.destroy();
    h = parent;
  }
  e.leaf = {};
  e.root = {};
  e.stopped = true;
}

RoutineId Scheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = _nextId++;
  entry->owner = &owner;
  entry->leaf = h;
  entry->root = h;
  h.promise().entry = entry.get();
  // The entry is on the heap, so this reference holds even if the routine starts others and the
  // vector grows.
  RoutineEntry& e = *entry;
  _routines.push_back(std::move(entry));
  Resume(e);
  return RoutineId{e.id};
}

void Scheduler::Resume(RoutineEntry& e) {
  e.running = true;
  // Run the innermost coroutine; when it finishes, its parent continues in the same step.
  while (e.leaf && !e.stopped) {
    // Back to NextFrame, with any old predicate dropped, before the coroutine records its next
    // wait.
    e.wait = RoutineWait{};
    e.leaf.resume();
    bool parentResumes = false;
    while (e.leaf && e.leaf.done()) {
      Routine::Handle done = e.leaf;
      // An exception ends the whole routine: it is logged here, not passed to an awaiting parent,
      // and Release then destroys the remaining chain.
      if (std::exception_ptr err = done.promise().error) {
        done.promise().error = nullptr;
        try {
          std::rethrow_exception(err);
        } catch (const std::exception& ex) {
          Log::Error("Routine of {} on \"{}\" failed: {}", e.owner->type().name,
                     e.owner->gameObject().Path(), ex.what());
        } catch (...) {
          Log::Error("Routine of {} on \"{}\" failed", e.owner->type().name,
                     e.owner->gameObject().Path());
        }
        e.stopped = true;
        break;
      }
      e.leaf = done.promise().parent;
      done.destroy();
      parentResumes = e.leaf != nullptr;
      if (!e.leaf) e.root = {};
    }
    // A leaf that is not done is waiting for something.
    if (!parentResumes || e.stopped) break;
  }
  e.running = false;
  // Covers a failure as well as a Stop made from inside the routine, which could only set the flag
  // while it ran.
  if (e.stopped) Release(e);
}

bool Scheduler::IsDue(const RoutineEntry& e) const {
  switch (e.wait.kind) {
    case RoutineWait::Kind::NextFrame:
      return true;
    case RoutineWait::Kind::GameTime:
      return Time::time() >= e.wait.until;
    case RoutineWait::Kind::RealTime:
      return Time::realtimeSinceStartup() >= e.wait.until;
    case RoutineWait::Kind::EndOfFrame:
      return false;
    case RoutineWait::Kind::Until:
      return !e.wait.until_ || e.wait.until_();
    case RoutineWait::Kind::Child:
      return false;
  }
  return false;
}

void Scheduler::RunDueRoutines() {
  // Routines started during this pass have run to their first wait already.
  size_t n = _routines.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *_routines[i];
    if (e.stopped || !e.leaf || e.running) continue;
    if (IsDue(e)) Resume(e);
  }
}

void Scheduler::RunEndOfFrame() {
  size_t n = _routines.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *_routines[i];
    if (e.stopped || !e.leaf || e.running) continue;
    if (e.wait.kind == RoutineWait::Kind::EndOfFrame) Resume(e);
  }
}

void Scheduler::Stop(RoutineId id) {
  for (auto& e : _routines) {
    if (e->id != id.value || e->stopped) continue;
    e->stopped = true;
    // A running coroutine must not be destroyed under itself; Resume releases it once control
    // returns.
    if (!e->running) Release(*e);
  }
}

void Scheduler::StopAll(const Component& owner) {
  for (auto& e : _routines) {
    if (e->owner != &owner || e->stopped) continue;
    e->stopped = true;
    if (!e->running) Release(*e);
  }
}

bool Scheduler::IsRunning(RoutineId id) const {
  for (const auto& e : _routines) {
    if (e->id == id.value) return !e->stopped && e->leaf;
  }
  return false;
}

size_t Scheduler::routineCount() const {
  return static_cast<size_t>(std::count_if(_routines.begin(), _routines.end(),
                                           [](const auto& e) { return !e->stopped && e->leaf; }));
}

void Scheduler::Invoke(Component& owner, std::function<void()> fn, float delay, float period) {
  // A negative delay counts as 0, and a period of 0 or less makes a single call.
  _invokes.push_back(
      {&owner, std::move(fn), Time::time() + std::max(0.0f, delay), std::max(0.0f, period)});
}

void Scheduler::CancelInvoke(const Component& owner) {
  for (auto& i : _invokes) {
    if (i.owner == &owner) i.cancelled = true;
  }
}

bool Scheduler::IsInvoking(const Component& owner) const {
  return std::any_of(_invokes.begin(), _invokes.end(),
                     [&](const InvokeEntry& i) { return i.owner == &owner && !i.cancelled; });
}

void Scheduler::RunRepeatingCalls() {
  size_t n = _invokes.size();
  double now = Time::time();
  for (size_t i = 0; i < n; ++i) {
    // Index access into a deque: calls may add invokes without moving the running one.
    if (_invokes[i].cancelled || _invokes[i].next > now) continue;
    Component* owner = _invokes[i].owner;
    if (_invokes[i].period > 0) {
      // With a period of 0.1 and next at 1.0, a pass at 1.05 sets 1.1; a pass at 1.35 calls once
      // and sets 1.45.
      _invokes[i].next += _invokes[i].period;
      if (_invokes[i].next <= now)
        _invokes[i].next = now + _invokes[i].period;  // no bursts after a stall
    } else {
      _invokes[i].cancelled = true;
    }
    try {
      _invokes[i].fn();
    } catch (const std::exception& ex) {
      Log::Error("Repeating call of {} on \"{}\" failed: {}", owner->type().name,
                 owner->gameObject().Path(), ex.what());
    }
  }
}

void Scheduler::Compact() {
  // Must run outside the passes, since erasing shifts the indices they use. A running entry stays,
  // as Resume still refers to it.
  _routines.erase(
      std::remove_if(_routines.begin(), _routines.end(),
                     [](const auto& e) { return (e->stopped || !e->leaf) && !e->running; }),
      _routines.end());
  _invokes.erase(std::remove_if(_invokes.begin(), _invokes.end(),
                                [](const InvokeEntry& i) { return i.cancelled; }),
                 _invokes.end());
}

}  // namespace pl
