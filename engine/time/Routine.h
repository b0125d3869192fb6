// Timed routines: C++20 coroutines started from a component with StartRoutine and resumed by
// the frame loop. A routine awaits WaitForSeconds (game time), WaitForSecondsRealtime,
// WaitForEndOfFrame, NextFrame, WaitUntil or another routine, and ends with its component's
// object (deactivation or destruction).
//
//   Routine Blink() {
//     while (true) { co_await WaitForSeconds(0.5f); Toggle(); }
//   }
//   StartRoutine(Blink());
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace pl {

struct RoutineEntry;

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { NextFrame, GameTime, RealTime, EndOfFrame, Until, Child };
  Kind kind = Kind::NextFrame;
  double until = 0;              // seconds, for GameTime and RealTime
  std::function<bool()> until_;  // for Until
};

class Routine {
 public:
  struct promise_type {
    RoutineEntry* entry = nullptr;
    std::coroutine_handle<promise_type> parent;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _h(h) {}
  Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (_h) _h.destroy();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (_h) _h.destroy();
  }

  Handle Release() { return std::exchange(_h, {}); }

  // Awaiting a routine runs it as a child; the parent resumes when the child has finished.
  bool await_ready() const noexcept { return !_h || _h.done(); }
  void await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle _h;
};

namespace detail {
void SetWait(Routine::promise_type& p, RoutineWait::Kind kind, double until,
             std::function<bool()> pred = {});
}

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;  // seconds of game time
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;  // seconds of real time
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes in the routine phase of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Identifies a started routine so that it can be stopped; reads as stopped once it ends.
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

}  // namespace pl
