#include "engine/time/FrameLoop.h"

#include <algorithm>

#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace pl {
namespace {

struct LoopState {
  std::function<void()> input;
  std::function<void()> render;
  double accumulator = 0;  // seconds of game time not yet simulated by physics steps
};

LoopState& Loop() {
  static LoopState state;
  return state;
}

}  // namespace

void FrameLoop::SetInputHook(std::function<void()> fn) {
  Loop().input = std::move(fn);
}
void FrameLoop::SetRenderHook(std::function<void()> fn) {
  Loop().render = std::move(fn);
}

const std::function<void()>& FrameLoop::InputHook() {
  return Loop().input;
}
const std::function<void()>& FrameLoop::RenderHook() {
  return Loop().render;
}

void FrameLoop::Reset() {
  Loop() = LoopState{};
}

void FrameLoop::RunFrame(float unscaledDelta) {
  LoopState& s = Loop();
  Time::BeginFrame(unscaledDelta);

  // 1. Input.
  if (s.input) s.input();

  // 2. Physics steps while the accumulated scaled time allows.
  const float step = Time::fixedDeltaTime();
  s.accumulator += std::min(Time::deltaTime(), kMaximumDeltaTime);
  while (s.accumulator >= step - 1e-6) {
    s.accumulator -= step;
    Scene* scene = SceneManager::ActiveScene();
    if (!scene) break;
    Time::SetInFixedStep(true);
    Time::AdvanceFixed(step);
    scene->RunFixedUpdate();
    scene->RunSystemsFixedStep(step);
    Time::SetInFixedStep(false);
  }

  Scene* scene = SceneManager::ActiveScene();
  if (scene) {
    // 3. Start for components not started yet, then Update.
    scene->RunStarts();
    scene->RunUpdate();
    // 4. Routines due, then repeating calls due.
    scene->scheduler().RunDueRoutines();
    scene->scheduler().RunRepeatingCalls();
    // 5. LateUpdate.
    scene->RunLateUpdate();
    scene->RunPreRender();
  }
  // 6. Render.
  if (s.render) s.render();
  if (scene) {
    // 7. Routines waiting for the end of the frame.
    scene->RunEndOfFrame();
    // 8. Deferred destroys; then a requested scene load.
    scene->FinishFrame();
  }
  SceneManager::ApplyPendingLoad();
}

}  // namespace pl
