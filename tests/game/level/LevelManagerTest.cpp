/*
 * Checks the menu offered after a crash: a collision event shows it, and its two ways out either
 * raise Rewind and hide it or reload the scene. The fixture loads the scene and steps one frame
 * before a test starts.
 */
#include "game/level/LevelManager.h"

#include <gtest/gtest.h>

#include "../ui/SceneStubs.h"
#include "engine/log/Trace.h"
#include "game/core/EventManager.h"
#include "support/EventRecorder.h"
#include "support/World.h"

namespace pl {
namespace {

// The menu is not marked inactive here, so the manager has to hide it before the first check.
constexpr const char* kScene = R"({"objects": [
  {"name": "Level", "components": [{"type": "LevelManager", "_restartMenu": "RestartMenu"}]},
  {"name": "RestartMenu"}
]})";

class RestartMenu : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    Load(kScene, "Game");
    Step();
    manager = Obj("Level").GetComponent<LevelManager>();
  }
  test::SceneStubs stubs;
  LevelManager* manager = nullptr;
};

TEST_F(RestartMenu, CrashShowsItAndRewindHidesIt) {
  EXPECT_FALSE(Obj("RestartMenu").activeSelf());
  EventManager::Trigger("RestartByCollision");
  EXPECT_TRUE(Obj("RestartMenu").activeSelf());
  test::EventRecorder rec({"Rewind"});
  manager->Rewind();
  EXPECT_EQ(rec.heard, (test::Heard{"Rewind"}));
  EXPECT_FALSE(Obj("RestartMenu").activeSelf());
}

TEST_F(RestartMenu, RestartReloadsTheActiveSceneAtTheEndOfTheFrame) {
  // Capture starts before the restart so that a bridge record written during the call or the
  // following frame is counted.
  Trace::StartCapture();
  manager->Restart();
  EXPECT_EQ(scene().FindPath("Level"), &Obj("Level"));  // not yet
  Step();
  EXPECT_TRUE(test::SceneStubs::Showing("Game"));
  size_t bridgeRecords = 0;
  for (const std::string& line : Trace::Captured()) {
    bridgeRecords += line.find("\"kind\":\"bridge\"") != std::string::npos;
  }
  EXPECT_EQ(bridgeRecords, 0u);  // no advert on the way
}

}  // namespace
}  // namespace pl
