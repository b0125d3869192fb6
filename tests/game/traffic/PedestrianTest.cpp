// A walking person's legs and arms: they swing in opposition, a step a stride, never further
// than the swing angle; a person who stands keeps their pose; and a lap wrapping round the
// end of a closed walk does not jerk them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Math.h"
#include "engine/path/PathFollower.h"
#include "game/traffic/Pedestrian.h"
#include "support/World.h"

namespace pl {
namespace {

// A 20 m square walk at 1 m/s, strides of 0.5 m.
constexpr const char* kWalkScene = R"({"objects": [
  {"name": "Walk", "components": [{"type": "WaypointPath", "closed": true,
    "waypoints": [[0, 0, 0], [0, 0, 5], [5, 0, 5], [5, 0, 0]]}]},
  {"name": "Person", "components": [
    {"type": "PathFollower", "path": "Walk", "speed": 1, "loops": -1},
    {"type": "Pedestrian", "_pathFollower": "Person", "_legLeft": "Person/Leg L",
     "_legRight": "Person/Leg R", "_armLeft": "Person/Arm L", "_armRight": "Person/Arm R",
     "_stride": 0.5, "_swing": 30}],
   "children": [{"name": "Leg L"}, {"name": "Leg R"}, {"name": "Arm L"}, {"name": "Arm R"}]}
]})";

class PedestrianWalk : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    Load(kWalkScene);
    person = Obj("Person").GetComponent<Pedestrian>();
    follower = Obj("Person").GetComponent<PathFollower>();
  }
  // Degrees a limb is turned about its X axis (signed, -180 to 180).
  float Pitch(const char* limb) {
    float x = Obj(std::string("Person/") + limb).transform().localEulerAngles().x;
    return x > 180 ? x - 360 : x;
  }
  Pedestrian* person = nullptr;
  PathFollower* follower = nullptr;
};

TEST_F(PedestrianWalk, LegsAndArmsSwingInOppositionAStepAStride) {
  float widest = 0, jerk = 0, last = 0;
  for (int frame = 0; frame < 25 * 60; ++frame) {  // more than a lap
    Step();
    const float leg = Pitch("Leg R");
    EXPECT_NEAR(Pitch("Leg L"), -leg, 1e-3f);
    EXPECT_NEAR(Pitch("Arm L"), leg / 2, 1e-3f);
    EXPECT_NEAR(Pitch("Arm R"), -leg / 2, 1e-3f);
    widest = std::max(widest, std::abs(leg));
    if (frame > 0) jerk = std::max(jerk, std::abs(leg - last));
    last = leg;
  }
  EXPECT_NEAR(widest, 30, 0.5f);
  // The walk advances a physics step (0.02 s, 2 cm at 1 m/s) at a time: a step of 0.5 m is half
  // a cycle, so 2 cm turn a leg by at most 30 * pi * 0.02 / 0.5 = 3.77 degrees, at the lap's end
  // as everywhere else.
  EXPECT_LT(jerk, 3.8f);
}

TEST_F(PedestrianWalk, APersonWhoStandsKeepsTheirPose) {
  Step(17);
  follower->Pause();
  Step();
  const float phase = person->phase(), leg = Pitch("Leg L");
  Step(120);
  EXPECT_EQ(person->phase(), phase);
  EXPECT_EQ(Pitch("Leg L"), leg);
  EXPECT_NE(leg, 0) << "stopped mid-stride";
}

}  // namespace
}  // namespace pl
