// Stop signs and speed limits: the stop-sign area with the car supervisor's standstill watch,
// and the speed-limit volumes that set the limit the supervisor enforces and the screen shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/level/CarManager.h"
#include "game/rules/SpeedLimit.h"
#include "game/rules/StopSignArea.h"

namespace pl {
namespace {

using test::EventRecorder;
using test::Xp;
using test::XpLog;
using test::XpRecords;

const Xp kStopped{"+100XP FOR STOPPING AT A STOP SIGN", 100};
const Xp kNotStopped{"-70XP FOR NOT STOPPING AT A STOP SIGN", -70};

// A car without wheels or gravity keeps exactly the velocity it is given; its body is the
// "Player" collider, its supervisor watches for the standstill.
Json MovingCar(Vec3 at) {
  return {{"name", "Car"},
          {"transform", {{"position", {at.x, at.y, at.z}}}},
          {"components",
           {{{"type", "Rigidbody"}, {"useGravity", false}},
            {{"type", "VehicleController"}},
            {{"type", "CarManager"}, {"_car", "Car"}}}},
          {"children",
           {{{"name", "Body"},
             {"tag", "Player"},
             {"components", {{{"type", "BoxCollider"}, {"size", {1.8, 1.4, 4}}}}}}}}};
}

class StopSigns : public test::RulesWorld {
 protected:
  void LoadStopSign(bool enableMinusPoints = true) {
    LoadObjects(Json::array({RunState(), Feed(), MovingCar({0, 0, -15}),
                             Volume("Stop Sign", {0, 0, 0}, {4, 3, 10},
                                    Json::array({{{"type", "MeshRenderer"}, {"mesh", "Box"}},
                                                 {{"type", "StopSignArea"},
                                                  {"enableMinusPoints", enableMinusPoints}}}))}));
    // The supervisor's speeding check stays out of these verdicts.
    Run().currentSpeedLimit = 1000;
    Step();
    Trace::StartCapture();
  }
  Rigidbody& Body() { return Get<Rigidbody>("Car"); }
  float CarZ() { return Obj("Car").transform().position().z; }
  // Moves on at `kmh` (along +z) until the car's centre has reached `z`.
  void DriveUntil(float kmh, float z) {
    Body().SetVelocity({0, 0, kmh / 3.6f});
    for (int i = 0; i < 600 && CarZ() < z; ++i) Step();
  }
  bool AreaActive() { return Obj("Stop Sign").activeSelf(); }
};

TEST_F(StopSigns, StoppingInsideEarnsAHundredAtOnceAndEndsTheArea) {
  LoadStopSign();
  EventRecorder bus{Events::CheckSpeed.data(), Events::SpeedStopped.data(),
                    Events::StopCheckSpeed.data()};
  DriveUntil(36, 0);
  EXPECT_EQ(XpRecords(), XpLog{});
  EXPECT_TRUE(Get<CarManager>("Car").checkSpeed) << "the supervisor watches while inside";
  Body().SetVelocity({0, 0, 0});
  Step();
  EXPECT_EQ(XpRecords(), XpLog{kStopped});
  EXPECT_FALSE(AreaActive());
  DriveUntil(36, 20);
  EXPECT_EQ(XpRecords(), XpLog{kStopped}) << "nothing more on leaving";
  EXPECT_EQ(bus.heard, (test::Heard{"CheckSpeed", "SpeedStopped"}));
  EXPECT_EQ(Run().pointsWon, 100);
}

TEST_F(StopSigns, DrivingThroughCostsSeventyAtTheFirstStepAfterLeaving) {
  struct Case {
    const char* name;
    float kmh;
    bool enableMinusPoints;
    XpLog expected;
  } cases[] = {
      {"at 36 km/h", 36, true, {kNotStopped}},
      {"rolling at 0.31 km/h", 0.31f, true, {kNotStopped}},
      {"at 36 km/h, no penalty set", 36, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadStopSign(c.enableMinusPoints);
    EventRecorder bus{Events::StopCheckSpeed.data()};
    Place("Car", {0, 0, -3});
    Body().SetVelocity({0, 0, c.kmh / 3.6f});
    Step(10);
    EXPECT_EQ(XpRecords(), XpLog{}) << "no standstill inside";
    EXPECT_TRUE(AreaActive());
    // Out: the car body clears the area's far edge in the step after this move.
    Place("Car", {0, 0, 20});
    Body().SetVelocity({0, 0, c.kmh / 3.6f});
    Step();
    EXPECT_EQ(XpRecords(), c.expected);
    EXPECT_EQ(bus.heard.size(), 1u) << "the watch is ended";
    EXPECT_FALSE(Get<CarManager>("Car").checkSpeed);
    EXPECT_FALSE(AreaActive());
  }
}

TEST_F(StopSigns, ACarAlreadyStandingWhenItEntersIsAwardedAtOnce) {
  LoadStopSign();
  Place("Car", {0, 0, 0});
  Body().SetVelocity({0, 0, 0});
  Step(2);
  EXPECT_EQ(XpRecords(), XpLog{kStopped});
  EXPECT_FALSE(AreaActive());
}

TEST_F(StopSigns, AStandstillOutsideTheAreaIsNoStop) {
  LoadStopSign();
  Body().SetVelocity({0, 0, 0});
  EventManager::Trigger(Events::SpeedStopped);
  Step(5);
  EXPECT_EQ(XpRecords(), XpLog{});
  EXPECT_TRUE(AreaActive());
  EXPECT_FALSE(Get<StopSignArea>("Stop Sign")._isEntered);
}

// Speed-limit signs: two volumes along the road, a limit display on a text element and a
// HUD speedometer showing the limit in force.
class SpeedLimits : public test::RulesWorld {
 protected:
  void LoadSigns(Json car) {
    auto sign = [](const char* name, float z, int limit) {
      return Volume(
          name, {0, 0, z}, {6, 3, 1},
          Json::array(
              {{{"type", "MeshRenderer"}, {"mesh", "Box"}},
               {{"type", "SpeedLimit"}, {"speedLimit", limit}, {"speedText", "Limit Text"}}}));
    };
    LoadObjects(Json::array(
        {RunState(),
         Feed(),
         car,
         Car("Traffic", {20, 0, -20}, "Traffic"),
         sign("Sixty", 0, 60),
         sign("Fifty", 40, 50),
         {{"name", "Limit Text"}, {"components", {{{"type", "Text"}, {"text", "30"}}}}},
         {{"name", "Speedometer"},
          {"components",
           {{{"type", "Text"}}, {{"type", "SpeedDisplay"}, {"limitText", "Shown Limit"}}}}},
         {{"name", "Shown Limit"}, {"components", {{{"type", "Text"}, {"text", ""}}}}}}));
    Step();
  }
  std::string Shown(const char* path) { return Get<ui::Text>(path).text; }
};

TEST_F(SpeedLimits, ASignSetsTheLimitForTheRestOfTheWay) {
  struct Case {
    const char* name;
    const char* mover;
    std::vector<float> path;  // z positions driven through in order
    int limit;
  } cases[] = {
      {"no sign passed", "Car", {-20, -10}, 30},
      {"the 60 sign", "Car", {0, 20}, 60},
      {"the 60 sign, out and back through it", "Car", {0, 20, 0, -20}, 60},
      {"the 60 then the 50 sign", "Car", {0, 20, 40, 60}, 50},
      {"traffic through the 60 sign", "Traffic", {0, 20}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadSigns(Car("Car", {0, 0, -20}));
    EXPECT_EQ(Run().currentSpeedLimit, 30) << "every attempt starts at 30";
    for (float z : c.path) DriveTo(c.mover, {0, 0, z});
    EXPECT_EQ(Run().currentSpeedLimit, c.limit);
    EXPECT_EQ(Shown("Limit Text"), std::to_string(c.limit));
    EXPECT_EQ(Shown("Shown Limit"), std::to_string(c.limit)) << "the HUD shows the limit in force";
    EXPECT_FALSE(Get<MeshRenderer>("Sixty").enabled());
  }
}

TEST_F(SpeedLimits, TheSupervisorPenalisesSpeedAboveTheSignsLimit) {
  LoadSigns(MovingCar({0, 0, -10}));
  // 10 m/s reads exactly 36 km/h: a 36 limit set by hand on the sign, met exactly.
  Get<SpeedLimit>("Sixty").speedLimit = 36;
  Get<Rigidbody>("Car").SetVelocity({0, 0, 10});
  Step(150);  // through the sign at 36
  ASSERT_EQ(Run().currentSpeedLimit, 36);
  Trace::StartCapture();
  Step(122);
  EXPECT_EQ(XpRecords(), XpLog{}) << "at the limit";
  Get<Rigidbody>("Car").SetVelocity({0, 0, 20});
  Step(122);
  EXPECT_EQ(XpRecords(), (XpLog{{"-40XP FOR GOING OVER THE SPEED LIMIT", -40},
                                {"-40XP FOR GOING OVER THE SPEED LIMIT", -40}}));
}

}  // namespace
}  // namespace pl
