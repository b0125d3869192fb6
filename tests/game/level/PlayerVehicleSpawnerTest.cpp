// Creating the player's vehicle from a template by its type name (or number): which texts
// create which vehicle, and which create nothing.
#include "game/level/PlayerVehicleSpawner.h"

#include <gtest/gtest.h>

#include <string>

#include "RunProbe.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneLoader.h"
#include "game/level/CarManager.h"
#include "support/World.h"

namespace pl {
namespace {

using test::EventRecorder;
using test::Heard;

constexpr const char* kSpawnScene = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "StaticHelper"}]},
  {"name": "Spawner", "components": [{"type": "PlayerVehicleSpawner",
     "_carTemplate": "TestPlayerCar", "_busTemplate": "TestPlayerBus",
     "_parentForSpawn": "Road"}]},
  {"name": "Road"}
]})";

// Points the content roots at the test templates as well as the real content. Roots and template
// cache are shared by the whole process, so both are cleared again afterwards and a template
// loaded under these roots can't turn up in another test.
class VehicleSpawner : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    SceneManager::SetContentRoots({std::string(PARKLINE_SOURCE_DIR) + "/tests/content",
                                   std::string(PARKLINE_SOURCE_DIR) + "/content"});
    SceneLoader::ClearTemplateCache();
    Load(kSpawnScene, "Game");
  }
  void TearDown() override {
    World::TearDown();
    SceneManager::SetContentRoots({});
    SceneLoader::ClearTemplateCache();
  }
  PlayerVehicleSpawner& Spawner() { return *Obj("Spawner").GetComponent<PlayerVehicleSpawner>(); }
  // Counts the children of Road, the parent named in the scene, which starts empty.
  size_t Spawned() { return Obj("Road").children().size(); }
};

TEST_F(VehicleSpawner, CreatesTheVehicleOfTheNamedOrNumberedType) {
  struct Case {
    const char* text;
    const char* created;  // name of the created vehicle, or nullptr
    bool parseError;
  };
  // Names must match exactly, in case and without spaces. A number is accepted even when no type
  // has it, so 7 and -1 create nothing and log no error, while an unknown name is a parse error.
  const Case cases[] = {
      {"Bus", "Player Bus", false},   {"3", "Player Bus", false}, {"Car", "Player Car", false},
      {"1", "Player Car", false},     {"car", nullptr, true},     {"BUS", nullptr, true},
      {" Bus", nullptr, true},        {"Lorry", nullptr, true},   {"", nullptr, true},
      {"Unselected", nullptr, false}, {"0", nullptr, false},      {"7", nullptr, false},
      {"-1", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // A fresh scene empties Road, so one row's vehicle is not counted in the next.
    Load(kSpawnScene, "Game");
    LogCapture log;
    EventRecorder bus{"PlayerCarSpawned"};
    Spawner().SpawnVehicle(c.text);
    Step();
    EXPECT_EQ(log.Contains(std::string("Parse: Can't convert ") + c.text +
                           " to enum, please check the spell."),
              c.parseError);
    if (!c.parseError) {
      for (const LogLine& line : log.lines) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }
    if (c.created) {
      ASSERT_EQ(Spawned(), 1u);
      SceneObject& vehicle = *Obj("Road").children()[0];
      EXPECT_EQ(vehicle.name(), c.created);
      EXPECT_TRUE(vehicle.activeInHierarchy());
      // The static accessor has to give the new vehicle's manager, not one from an earlier row.
      EXPECT_EQ(PlayerVehicleSpawner::Vehicle(), vehicle.GetComponent<CarManager>());
      EXPECT_EQ(bus.heard, (Heard{"PlayerCarSpawned"}));
    } else {
      EXPECT_EQ(Spawned(), 0u);
      EXPECT_TRUE(bus.heard.empty());
    }
  }
}

// Truck is a known type, but the scene names no template for it. That throws, unlike a misspelt
// name, which is only logged.
TEST_F(VehicleSpawner, ATypeWithoutATemplateIsAContentError) {
  LogCapture log;
  EXPECT_THROW(Spawner().SpawnVehicle("Truck"), ContentError);
  EXPECT_EQ(Spawned(), 0u);
}

}  // namespace
}  // namespace pl
