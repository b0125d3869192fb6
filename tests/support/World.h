// Headless world fixture: a scene from inline JSON (or built in code), frames of exactly
// 1/60 s, a clean clock and trace for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/Time.h"

namespace pl::test {

class World : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    SceneManager::UnloadAll();
    FrameLoop::Reset();
    Time::Reset();
    Time::SetTimeScale(1);
  }
  void TearDown() override {
    SceneManager::UnloadAll();
    FrameLoop::Reset();
    Trace::StopCapture();
  }

  Scene& Load(std::string_view json, std::string_view name = "Test") {
    return SceneManager::LoadSceneFromJson(name, json, "test.json");
  }
  Scene& scene() { return *SceneManager::ActiveScene(); }
  SceneObject& Obj(std::string_view path) {
    SceneObject* o = scene().FindPath(path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
  }
  void Step(int frames = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) FrameLoop::RunFrame(dt);
  }
  void StepSeconds(double seconds) {
    int frames = static_cast<int>(seconds * 60.0 + 0.5);
    Step(frames);
  }
};

}  // namespace pl::test
