// Traffic lights: the junction controller's cycle, each light's look and glow routine, the stop
// volumes a red light switches on, and the junction area's red-light verdicts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RulesWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "game/core/Events.h"
#include "game/rules/Semaphore.h"
#include "game/rules/SemaphoreArea.h"
#include "game/rules/SemaphoreManager.h"

namespace pl {
namespace {

using test::XpLog;
using test::XpRecords;
using S = SemaphoreState;

// A light on the lamp quad: material 0 the glow, material 1 the picture; its stop zone and
// check volume are children named "<name> Stop" and "<name> Check".
Json Light(const std::string& name, const char* direction, const char* state = nullptr,
           Vec3 at = {0, 0, 0}) {
  Json semaphore = {{"type", "Semaphore"},         {"_red", "lampRed"},
                    {"_orange", "lampYellow"},     {"_redAndOrange", "lampRedYellow"},
                    {"_green", "lampGreen"},       {"_direction", direction},
                    {"_stopArea", name + "/Stop"}, {"_stopAreaSemaphoreCheck", name + "/Check"}};
  if (state) semaphore["_state"] = state;
  Json stop = {
      {"name", "Stop"},
      {"tag", "StopArea"},
      {"transform", {{"position", {0, 0, -8}}}},
      {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {3, 2, 4}}}}}};
  Json check = {{"name", "Check"},
                {"transform", {{"position", {0, 0, -5}}}},
                {"components",
                 {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {6, 3, 0.5}}},
                  {{"type", "MeshRenderer"}, {"mesh", "Box"}},
                  {{"type", "StopAreaSemaphore"}}}}};
  return {{"name", name},
          {"transform", {{"position", {at.x, at.y, at.z}}}},
          {"components",
           {{{"type", "MeshRenderer"},
             {"mesh", "Quad"},
             {"materials",
              {{{"color", {0.45, 0.45, 0.45}}, {"emission", true}},
               {{"mainTexture", "lampOff"}, {"blend", "Multiply"}}}}},
            semaphore}},
          {"children", {stop, check}}};
}

Json Junction(const char* direction, std::vector<std::string> lights) {
  return {{"name", "Junction"},
          {"components",
           {{{"type", "SemaphoreManager"}, {"_direction", direction}, {"_semaphores", lights}}}}};
}

class TrafficLights : public test::RulesWorld {
 protected:
  Semaphore& LightAt(const std::string& path) { return Get<Semaphore>(path); }
  S StateOf(const std::string& path) { return LightAt(path).GetState(); }
  std::string Picture(const std::string& path) {
    return Get<MeshRenderer>(path).material(1).mainTextureName();
  }
  bool Glow(const std::string& path) {
    return Get<MeshRenderer>(path).material(0).IsKeywordEnabled("_EMISSION");
  }
  void StepUntil(double seconds) {
    while (Time::time() < seconds - 1e-9) Step();
  }
};

TEST_F(TrafficLights, TheJunctionCycleSwapsTheTwoDirectionsEveryFifteenSeconds) {
  struct Case {
    double at;  // seconds since the scene started
    S a, b, c;  // the First light, the Second light, a Disabled light
  } cases[] = {
      {0.05, S::Green, S::Red, S::Red},
      {11.95, S::Green, S::Red, S::Red},
      {12.05, S::GreenFlickering, S::Red, S::Red},
      {13.95, S::GreenFlickering, S::Red, S::Red},
      {14.05, S::Orange, S::RedAndOrange, S::RedAndOrange},
      {14.95, S::Orange, S::RedAndOrange, S::RedAndOrange},
      {15.05, S::Red, S::Green, S::Red},
      {27.05, S::Red, S::GreenFlickering, S::Red},
      {29.05, S::RedAndOrange, S::Orange, S::RedAndOrange},
      {30.05, S::Green, S::Red, S::Red},
      {42.05, S::GreenFlickering, S::Red, S::Red},
  };
  LoadObjects(Json::array({Junction("First", {"A", "B", "C"}), Light("A", "First"),
                           Light("B", "Second"), Light("C", "Disabled")}));
  for (const Case& c : cases) {
    StepUntil(c.at);
    SCOPED_TRACE(c.at);
    EXPECT_EQ(StateOf("A"), c.a);
    EXPECT_EQ(StateOf("B"), c.b);
    EXPECT_EQ(StateOf("C"), c.c);
    // The stop volumes are on exactly while the light is red.
    for (const char* light : {"A", "B", "C"}) {
      const bool red = StateOf(light) == S::Red;
      EXPECT_EQ(Obj(std::string(light) + "/Stop").activeSelf(), red) << light;
      EXPECT_EQ(Obj(std::string(light) + "/Check").activeSelf(), red) << light;
    }
  }
  // Each state shows its lamp picture.
  EXPECT_EQ(Picture("A"), "lampGreen");
  EXPECT_EQ(Picture("B"), "lampRed");
  StepUntil(44.05);
  EXPECT_EQ(Picture("A"), "lampYellow");
  EXPECT_EQ(Picture("B"), "lampRedYellow");
}

TEST_F(TrafficLights, TheControllerTellsHowLongEachLightHasBeforeRed) {
  struct Case {
    double at;
    float a, b;  // seconds to red of the First and the Second light
  } cases[] = {
      {0.05, 14.95f, 0},  {12.05, 2.95f, 0}, {14.05, 0.95f, 0},
      {15.05, 0, 14.95f}, {28.05, 0, 1.95f}, {30.05, 14.95f, 0},
  };
  LoadObjects(Json::array({Junction("First", {"A", "B"}), Light("A", "First"), Light("B", "Second"),
                           Light("Lone", "First")}));
  const auto& junction = Get<SemaphoreManager>("Junction");
  for (const Case& c : cases) {
    StepUntil(c.at);
    SCOPED_TRACE(c.at);
    EXPECT_NEAR(junction.SecondsToRed(LightAt("A")), c.a, 0.02f);
    EXPECT_NEAR(junction.SecondsToRed(LightAt("B")), c.b, 0.02f);
  }
  EXPECT_TRUE(std::isinf(junction.SecondsToRed(LightAt("Lone")))) << "not one of its lights";
}

TEST_F(TrafficLights, ADisabledControllerNeverSwaps) {
  struct Case {
    double at;
    S disabled, first;
  } cases[] = {
      {0.05, S::Green, S::Red},
      {12.05, S::GreenFlickering, S::Red},
      {14.05, S::Orange, S::RedAndOrange},
      {15.05, S::Green, S::Red},
      {27.05, S::GreenFlickering, S::Red},
      {29.05, S::Orange, S::RedAndOrange},
      {30.05, S::Green, S::Red},
  };
  LoadObjects(
      Json::array({Junction("Disabled", {"D", "F"}), Light("D", "Disabled"), Light("F", "First")}));
  for (const Case& c : cases) {
    StepUntil(c.at);
    SCOPED_TRACE(c.at);
    EXPECT_EQ(StateOf("D"), c.disabled);
    EXPECT_EQ(StateOf("F"), c.first);
  }
}

TEST_F(TrafficLights, ALightNoControllerListsFlashesOrangeAndNeverStopsAnyone) {
  LoadObjects(Json::array({Junction("First", {"A"}), Light("A", "First"), Light("Lone", "First")}));
  std::vector<bool> glow;
  for (int i = 0; i < 20 * 60; ++i) {
    Step();
    EXPECT_EQ(StateOf("Lone"), S::OrangeFlickering);
    EXPECT_FALSE(Obj("Lone/Stop").activeSelf());
    EXPECT_FALSE(Obj("Lone/Check").activeSelf());
    if (glow.empty() || glow.back() != Glow("Lone")) glow.push_back(Glow("Lone"));
  }
  EXPECT_EQ(Picture("Lone"), "lampYellow");
  // Toggling every 1.5 s over 20 s: on, off, on, ... about thirteen phases.
  EXPECT_GE(glow.size(), 13u);
}

// The seconds at which the glow of a lone light "L" changed during the first `seconds` after
// the scene loaded, its state set from code at 1 s. A light that starts flashing has toggled
// once already as its routine started with the scene.
class GlowRoutine : public TrafficLights {
 protected:
  std::vector<double> Toggles(const char* initial, double seconds, S setAtOne) {
    LoadObjects(Json::array({Light("L", "Disabled", initial)}));
    const double start = Time::time();
    std::vector<double> at;
    bool glow = Glow("L");
    bool acted = false;
    while (Time::time() - start < seconds) {
      Step();
      if (!acted && Time::time() - start >= 1.0 - 1e-9) {
        LightAt("L").SetState(setAtOne);
        acted = true;
      }
      if (Glow("L") != glow) {
        glow = !glow;
        at.push_back(Time::time() - start);
      }
    }
    return at;
  }
};

TEST_F(GlowRoutine, SleepsTenSecondsUntilAFlickeringStateHasBeenSetThenItsInterval) {
  struct Case {
    const char* name;
    const char* initial;  // the level-set state
    S setAtOne;
    std::vector<double> toggles;  // seconds, to a frame
  } cases[] = {
      {"steady start, green flickering at 1 s",
       "Red",
       S::GreenFlickering,
       {10.0, 10.75, 11.5, 12.25, 13.0}},
      {"orange flashing start, green flickering at 1 s",
       "OrangeFlickering",
       S::GreenFlickering,
       {1.5, 2.25, 3.0, 3.75, 4.5}},
      {"orange flashing start, red at 1 s", "OrangeFlickering", S::Red, {}},
      {"steady start, steady at 1 s", "Green", S::Orange, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> at =
        Toggles(c.initial, c.toggles.empty() ? 25 : c.toggles.back() + 0.1, c.setAtOne);
    ASSERT_EQ(at.size(), c.toggles.size());
    for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], c.toggles[i], 1.5 / 60) << i;
  }
}

TEST_F(GlowRoutine, AFlashingLightStartsToggledAndLeavingFlickerKeepsTheLastGlow) {
  LoadObjects(Json::array({Light("L", "Disabled")}));
  // The routine starts with the light flashing: it toggles at once (the glow was on).
  EXPECT_FALSE(Glow("L"));
  StepUntil(1.55);
  EXPECT_TRUE(Glow("L"));
  LightAt("L").SetState(S::Green);
  StepUntil(10);
  EXPECT_TRUE(Glow("L")) << "a steady state does not restore the glow";
}

// The junction area around a light that a test switches by hand, a car moved through both.
class RedLightJudgement : public TrafficLights {
 protected:
  void LoadJunction(bool overlapping = false, bool enableMinusPoints = true) {
    Json objects = Json::array({RunState(), Feed(), Light("Light", "Disabled", "Red"),
                                Volume("Area", {0, 0, 0}, {20, 4, 20},
                                       Json::array({{{"type", "MeshRenderer"}, {"mesh", "Box"}},
                                                    {{"type", "SemaphoreArea"},
                                                     {"enableMinusPoints", enableMinusPoints}}})),
                                Volume("Far Check", {40, 0, 0}, {6, 3, 0.5},
                                       Json::array({{{"type", "StopAreaSemaphore"}}})),
                                Car("Car", {0, 0, -30}), Car("Traffic", {60, 0, -30}, "Traffic")});
    if (overlapping) {
      objects.push_back(
          Volume("Area 2", {0, 0, 0}, {20, 4, 30}, Json::array({{{"type", "SemaphoreArea"}}})));
    }
    LoadObjects(objects);
    Step();
  }
  // In, over the stop line, through the junction and out.
  void CrossJunction(const char* car = "Car") {
    for (float z : {-8.0f, -5.0f, 0.0f}) DriveTo(car, {0, 0, z});
    Leave(car);
  }
  // Out of the area; the verdict follows once a physics step has found no part of the car
  // inside.
  void Leave(const char* car = "Car") {
    DriveTo(car, {0, 0, 30});
    Step(3);
  }
};

TEST_F(RedLightJudgement, CrossingOnRedCostsSeventyAndAnyOtherLightEarnsIt) {
  const XpLog respected = {{"+70XP FOR RESPECTING THE TRAFFIC LIGHTS", 70}};
  struct Case {
    S light;
    XpLog expected;
  } cases[] = {
      {S::Red, {{"-70XP FOR NOT RESPECTING THE TRAFFIC LIGHTS", -70}}},
      {S::Orange, respected},
      {S::RedAndOrange, respected},
      {S::Green, respected},
      {S::GreenFlickering, respected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.light));
    LoadJunction();
    LightAt("Light").SetState(c.light);
    Trace::StartCapture();
    for (float z : {-8.0f, -5.0f, 0.0f}) DriveTo("Car", {0, 0, z});
    EXPECT_EQ(XpRecords(), XpLog{}) << "judged only on leaving";
    Leave();
    EXPECT_EQ(XpRecords(), c.expected);
    EXPECT_EQ(Run().pointsWon, c.expected[0].points);
    EXPECT_FALSE(Get<SemaphoreArea>("Area").infraction) << "cleared by the verdict";
  }
}

TEST_F(RedLightJudgement, AReportOutsideEveryAreaIsIgnored) {
  LoadJunction();
  Trace::StartCapture();
  test::EventRecorder bus{Events::SemaphoreInfraction.data()};
  DriveTo("Car", {40, 0, 0});
  EXPECT_EQ(bus.heard.size(), 1u);
  DriveTo("Car", {40, 0, 30});
  EXPECT_FALSE(Get<SemaphoreArea>("Area").infraction);
  // The light turns green before the car arrives: a clean pass.
  LightAt("Light").SetState(S::Green);
  DriveTo("Car", {0, 0, -30});
  CrossJunction();
  EXPECT_EQ(XpRecords(), (XpLog{{"+70XP FOR RESPECTING THE TRAFFIC LIGHTS", 70}}));
}

TEST_F(RedLightJudgement, TwoOverlappingAreasBothJudgeTheCrossing) {
  LoadJunction(true);
  Trace::StartCapture();
  CrossJunction();
  EXPECT_EQ(XpRecords(), (XpLog{{"-70XP FOR NOT RESPECTING THE TRAFFIC LIGHTS", -70},
                                {"-70XP FOR NOT RESPECTING THE TRAFFIC LIGHTS", -70}}));
  EXPECT_EQ(Run().numberOfInfractions, 2);
}

TEST_F(RedLightJudgement, EveryPassIsJudgedAgain) {
  LoadJunction();
  LightAt("Light").SetState(S::Green);
  Trace::StartCapture();
  for (int pass = 0; pass < 2; ++pass) {
    DriveTo("Car", {0, 0, 0});
    Leave();
  }
  EXPECT_EQ(XpRecords(), (XpLog{{"+70XP FOR RESPECTING THE TRAFFIC LIGHTS", 70},
                                {"+70XP FOR RESPECTING THE TRAFFIC LIGHTS", 70}}));
}

TEST_F(RedLightJudgement, WithoutMinusPointsARedCrossingBooksNothing) {
  LoadJunction(false, false);
  Trace::StartCapture();
  CrossJunction();
  EXPECT_EQ(XpRecords(), XpLog{});
  EXPECT_EQ(Run().pointsWon, 0);
  // The flag went with the verdict: the next clean pass is an award.
  LightAt("Light").SetState(S::Green);
  DriveTo("Car", {0, 0, -30});
  CrossJunction();
  EXPECT_EQ(XpRecords(), (XpLog{{"+70XP FOR RESPECTING THE TRAFFIC LIGHTS", 70}}));
}

TEST_F(RedLightJudgement, ACarOfSeveralCollidersIsJudgedOncePerPass) {
  // A second "Player" box on the car, as the vehicles have one for the body and one for the
  // cabin: the two leave the area in different physics steps.
  Json cabin = {{"name", "Cabin"},
                {"tag", "Player"},
                {"transform", {{"position", {0, 0.5, -0.3}}}},
                {"components", {{{"type", "BoxCollider"}, {"size", {1.6, 0.5, 2.4}}}}}};
  LoadObjects(Json::array(
      {RunState(), Feed(), Light("Light", "Disabled", "Red"),
       Volume("Area", {0, 0, 0}, {20, 4, 20}, Json::array({{{"type", "SemaphoreArea"}}})), [&] {
         Json car = Car("Car", {0, 0, -30});
         car["children"].push_back(cabin);
         return car;
       }()}));
  Trace::StartCapture();
  for (float z : {-8.0f, -5.0f, 0.0f, 10.5f, 11.0f, 11.5f, 12.0f, 12.5f, 13.0f})
    DriveTo("Car", {0, 0, z});
  Leave();
  EXPECT_EQ(XpRecords(), (XpLog{{"-70XP FOR NOT RESPECTING THE TRAFFIC LIGHTS", -70}}));
}

TEST_F(RedLightJudgement, OnlyThePlayersCarCountsAndTheVolumesAreHidden) {
  LoadJunction();
  EXPECT_FALSE(Get<MeshRenderer>("Area").enabled());
  EXPECT_FALSE(Get<MeshRenderer>("Light/Check").enabled());
  Trace::StartCapture();
  test::EventRecorder bus{Events::SemaphoreInfraction.data()};
  CrossJunction("Traffic");
  EXPECT_TRUE(bus.heard.empty());
  EXPECT_EQ(XpRecords(), XpLog{});
}

}  // namespace
}  // namespace pl
