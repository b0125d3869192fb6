// A vehicle's indicator lenses glow in a steady flash on the side whose indicator is on, and
// stay dark otherwise; each vehicle template wires its lenses on both ends to the lamps.
#include "game/rules/IndicatorLamps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/PreferencesStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "support/World.h"

namespace pl {
namespace {

bool Glows(SceneObject& lens) {
  const Material& m = lens.GetComponent<MeshRenderer>()->material(0);
  return m.IsKeywordEnabled(Material::kEmissionKeyword) &&
         m.GetColor(Material::kEmissionColor) != Color::Black();
}

class Lamps : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    auto lens = [](const char* name) {
      return Json{{"name", name},
                  {"components",
                   {{{"type", "MeshRenderer"},
                     {"mesh", "Box"},
                     {"materials", {{{"color", {1, 0.55, 0.08}}}}}}}}};
    };
    const Json scene = {{"objects",
                         {{{"name", "Run"}, {"components", {{{"type", "StaticHelper"}}}}},
                          {{"name", "Car"},
                           {"components",
                            {{{"type", "IndicatorLamps"},
                              {"leftLenses", {"Car/Front L", "Car/Rear L"}},
                              {"rightLenses", {"Car/Front R"}},
                              {"period", 0.6}}}},
                           {"children", {lens("Front L"), lens("Rear L"), lens("Front R")}}}}}};
    Load(scene.dump());
    Step();
  }
  StaticHelper& Run() { return *StaticHelper::instance(); }
  // Frames in which `lens` glowed over the next `frames` frames, and how often it lit up.
  struct Seen {
    int litFrames = 0;
    int flashes = 0;
  };
  Seen Over(std::string_view lens, int frames = 60) {
    Seen s;
    bool was = Glows(Obj(lens));
    for (int i = 0; i < frames; ++i) {
      Step();
      const bool now = Glows(Obj(lens));
      s.litFrames += now;
      s.flashes += now && !was;
      was = now;
    }
    return s;
  }
};

TEST_F(Lamps, FlashTheSideWhoseIndicatorIsOn) {
  EXPECT_EQ(Over("Car/Front L").litFrames, 0) << "dark while no indicator is on";

  Run().leftIndicator = true;
  const Seen left = Over("Car/Rear L", 72);  // two flashes of 0.6 s
  EXPECT_EQ(left.flashes, 2) << "the first at once, the second 0.6 s later";
  EXPECT_NEAR(left.litFrames, 36, 1) << "lit for half of each flash";
  EXPECT_TRUE(Glows(Obj("Car/Front L")) == Glows(Obj("Car/Rear L"))) << "a side flashes as one";
  EXPECT_EQ(Over("Car/Front R").litFrames, 0);

  // Switching sides: the left goes dark at once and the right takes over.
  Run().leftIndicator = false;
  Run().rightIndicator = true;
  Step(20);
  EXPECT_FALSE(Glows(Obj("Car/Front L")));
  EXPECT_FALSE(Glows(Obj("Car/Rear L")));
  EXPECT_GT(Over("Car/Front R").litFrames, 0);

  Run().rightIndicator = false;
  Step();
  EXPECT_FALSE(Glows(Obj("Car/Front R")));
}

TEST_F(Lamps, GoDarkWhenTheVehicleIsPutAway) {
  Run().leftIndicator = true;
  Step();
  ASSERT_TRUE(Glows(Obj("Car/Front L")));
  Obj("Car").SetActive(false);
  EXPECT_FALSE(Glows(Obj("Car/Front L")));
}

// Every vehicle of the driving scene blinks a lens at the front and one at the back of the
// side asked for, and none of the other side.
class VehicleLamps : public test::World, public ::testing::WithParamInterface<const char*> {};

TEST_P(VehicleLamps, BlinkFrontAndBackOnTheSideAskedFor) {
  PreferencesStore::Install(nullptr);
  StaticHelper::gameMode = 0;
  SaveSystem::SetSelectedVehicle(0);
  SceneManager::LoadScene("Game");
  Step();
  SceneObject& vehicle = Obj(std::string("Vehicles/") + GetParam());
  vehicle.SetActive(true);
  IndicatorLamps* lamps = vehicle.GetComponent<IndicatorLamps>();
  ASSERT_NE(lamps, nullptr);
  ASSERT_EQ(lamps->leftLenses.size(), lamps->rightLenses.size());
  for (const auto* side : {&lamps->leftLenses, &lamps->rightLenses}) {
    float front = -1e9f, back = 1e9f;
    for (const Handle<SceneObject>& lens : *side) {
      ASSERT_TRUE(lens) << GetParam() << ": a lens path that names no object";
      ASSERT_NE(lens->GetComponent<MeshRenderer>(), nullptr) << lens->Path();
      const float z = vehicle.transform().InverseTransformPoint(lens->transform().position()).z;
      front = std::max(front, z);
      back = std::min(back, z);
    }
    EXPECT_GT(front, 0) << GetParam() << ": no lens at the front";
    EXPECT_LT(back, 0) << GetParam() << ": no lens at the back, where the follow camera looks";
  }

  StaticHelper::instance()->rightIndicator = true;
  Step();
  for (const Handle<SceneObject>& lens : lamps->rightLenses) EXPECT_TRUE(Glows(*lens));
  for (const Handle<SceneObject>& lens : lamps->leftLenses) EXPECT_FALSE(Glows(*lens));
  StaticHelper::gameMode = 1;
  PreferencesStore::Install(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Templates, VehicleLamps,
                         ::testing::Values("Car", "Forklift", "Bus", "Truck"));

}  // namespace
}  // namespace pl
