// The frame loop in the order every test relies on: input, physics steps (FixedUpdate, then
// the systems' step with its contact callbacks), Start and Update, routines then repeating
// calls, LateUpdate, render, end-of-frame routines, deferred destroys and a pending scene load.
#pragma once

#include <functional>

namespace pl {

class FrameLoop {
 public:
  // One frame of `unscaledDelta` seconds of real time (1/60 headless).
  static void RunFrame(float unscaledDelta);

  static void SetInputHook(std::function<void()> fn);
  static void SetRenderHook(std::function<void()> fn);
  static const std::function<void()>& InputHook();
  static const std::function<void()>& RenderHook();
  // Forgets hooks and the physics time that was carried over (tests, program start).
  static void Reset();

  // Longest stretch of game time one frame may simulate (seconds); the rest is dropped.
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
};

}  // namespace pl
