/*
 * Checks how long a StaticHelper and its values live. Scenes are loaded from JSON text, the object
 * that instance() returns is written to, and the scene is then reloaded, unloaded or given a
 * second helper. Instance fields go back to their defaults with the scene, while the static
 * gameMode carries over. A surplus helper is marked for removal at once and is gone after the next
 * step, so the tests call Step() before they look for its object.
 */
#include "game/core/StaticHelper.h"

#include <gtest/gtest.h>

#include "engine/physics/WheelCollider.h"
#include "support/World.h"

namespace pl {
namespace {

constexpr const char* kGameScene = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "StaticHelper"}]},
  {"name": "Car", "children": [{"name": "Wheel FL", "components": [{"type": "WheelCollider"}]}]}
]})";

class RunState : public test::World {
 protected:
  void TearDown() override {
    World::TearDown();
    // The reload test leaves gameMode at 0. Being static, it outlives the world, so without this
    // reset the value would reach the next test in the same process.
    StaticHelper::gameMode = 1;
  }
};

TEST_F(RunState, AReloadedSceneStartsFromDefaultsButKeepsTheGameMode) {
  Load(kGameScene, "Game");
  StaticHelper* run = StaticHelper::instance();
  ASSERT_NE(run, nullptr);
  run->currentPrice = 500;
  run->totalLevels = 12;
  run->currentLevel = 3;
  run->levelPoints = 250;
  run->targetTime = 600'000'000;
  run->yourTime = 10;
  run->starsAwarded = 2;
  run->pointsWon = -40;
  run->pointsToDouble = 90;
  run->isRewind = true;
  run->leftIndicator = true;
  run->rightIndicator = true;
  run->lastCheckpoint = 5;
  // This points into the scene about to be replaced, so the reload must leave the new helper with
  // an empty reference.
  run->wheelCollider = Obj("Car/Wheel FL").GetComponent<WheelCollider>();
  ASSERT_TRUE(run->wheelCollider);
  run->currentSpeedLimit = 50;
  run->numberOfInfractions = 4;
  run->plateName = "PARK 1";
  run->minusPointsWon = -210;
  run->seatBeltOn = true;
  run->i = run->end = run->start = 7;
  StaticHelper::gameMode = 0;

  Load(kGameScene, "Game");
  StaticHelper* fresh = StaticHelper::instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->currentPrice, 0);
  EXPECT_EQ(fresh->totalLevels, 0);
  EXPECT_EQ(fresh->currentLevel, 0);
  EXPECT_EQ(fresh->levelPoints, 0);
  EXPECT_EQ(fresh->targetTime, 0);
  EXPECT_EQ(fresh->yourTime, 0);
  EXPECT_EQ(fresh->starsAwarded, 0);
  EXPECT_EQ(fresh->pointsWon, 0);
  EXPECT_EQ(fresh->pointsToDouble, 0);
  EXPECT_FALSE(fresh->isRewind);
  EXPECT_FALSE(fresh->leftIndicator);
  EXPECT_FALSE(fresh->rightIndicator);
  // Unlike the counters, which restart at 0, this field restarts at 1 and the speed limit below at
  // 30.
  EXPECT_EQ(fresh->lastCheckpoint, 1);
  EXPECT_FALSE(fresh->wheelCollider);
  EXPECT_EQ(fresh->currentSpeedLimit, 30);
  EXPECT_EQ(fresh->numberOfInfractions, 0);
  EXPECT_EQ(fresh->plateName, "");
  EXPECT_EQ(fresh->minusPointsWon, 0);
  EXPECT_FALSE(fresh->seatBeltOn);
  EXPECT_EQ(fresh->i + fresh->end + fresh->start, 0);
  EXPECT_EQ(StaticHelper::gameMode, 0);
}

TEST_F(RunState, TheRegistrationEndsWithItsScene) {
  Load(kGameScene);
  EXPECT_NE(StaticHelper::instance(), nullptr);
  SceneManager::UnloadAll();
  EXPECT_EQ(StaticHelper::instance(), nullptr);
  Load(R"({"objects": [{"name": "Empty"}]})");
  EXPECT_EQ(StaticHelper::instance(), nullptr);
}

TEST_F(RunState, ASecondInstanceRemovesItsObjectAndTheFirstKeepsEverything) {
  Load(kGameScene);
  StaticHelper* first = StaticHelper::instance();
  first->pointsWon = 70;
  first->starsAwarded = 3;
  first->seatBeltOn = true;

  SceneObject& extra = scene().CreateObject("Extra");
  // The child shows that the whole object goes, not just the surplus component.
  scene().CreateObject("Child", &extra);
  StaticHelper& second = extra.AddComponent<StaticHelper>();
  EXPECT_EQ(StaticHelper::instance(), first);
  // The request may sit on the component or on its object; either satisfies the test.
  EXPECT_TRUE(second.destroyRequested() || extra.destroyRequested());
  Step();
  EXPECT_EQ(scene().FindPath("Extra"), nullptr);
  EXPECT_EQ(scene().FindPath("Extra/Child"), nullptr);
  EXPECT_EQ(StaticHelper::instance(), first);
  EXPECT_EQ(first->pointsWon, 70);
  EXPECT_EQ(first->starsAwarded, 3);
  EXPECT_TRUE(first->seatBeltOn);
}

TEST_F(RunState, OfTwoInstancesInOneFileTheFirstLoadedWins) {
  Load(R"({"objects": [
    {"name": "First", "components": [{"type": "StaticHelper"}]},
    {"name": "Second", "components": [{"type": "StaticHelper"}]}
  ]})");
  // Checked before the first step, while Second may still exist, and again after its removal.
  EXPECT_EQ(StaticHelper::instance(), Obj("First").GetComponent<StaticHelper>());
  Step();
  EXPECT_EQ(scene().FindPath("Second"), nullptr);
  EXPECT_EQ(StaticHelper::instance(), Obj("First").GetComponent<StaticHelper>());
}

}  // namespace
}  // namespace pl
