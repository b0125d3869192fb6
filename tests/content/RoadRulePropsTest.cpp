// The road-rule props as lessons place them (content/templates): each speed-limit sign sets its
// own number and shows the matching picture, and a traffic light left without a junction flashes
// amber with its stop volumes off.
#include <gtest/gtest.h>

#include <string>

#include "../game/rules/RulesWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/rules/Semaphore.h"

namespace pl {
namespace {

class RoadRuleProps : public test::RulesWorld {};

TEST_F(RoadRuleProps, EachSpeedLimitSignSetsTheNumberItShows) {
  for (int limit : {30, 50, 60, 70}) {
    SCOPED_TRACE(limit);
    const std::string name = "SpeedLimit" + std::to_string(limit);
    LoadObjects(
        Json::array({RunState(), {{"template", name}, {"name", "Sign"}}, Car("Car", {0, 0, -20})}));
    EXPECT_EQ(Get<MeshRenderer>("Sign/Sign").material(0).mainTextureName(),
              "signSpeed" + std::to_string(limit));
    DriveTo("Car", {0, 0, 0});
    EXPECT_EQ(Run().currentSpeedLimit, limit);
  }
}

TEST_F(RoadRuleProps, ALoneTrafficLightFlashesAmberAndStopsNobody) {
  LoadObjects(Json::array({RunState(), {{"template", "TrafficLight"}, {"name", "Light"}}}));
  Step(120);
  const Semaphore& light = Get<Semaphore>("Light/Head/Lamp");
  EXPECT_EQ(light.GetState(), SemaphoreState::OrangeFlickering);
  EXPECT_EQ(Get<MeshRenderer>("Light/Head/Lamp").material(1).mainTextureName(), "lampYellow");
  EXPECT_FALSE(Obj("Light/Stop Area").activeSelf());
  EXPECT_FALSE(Obj("Light/Stop Check").activeSelf());
  EXPECT_EQ(Obj("Light/Stop Area").tag(), "StopArea");
}

}  // namespace
}  // namespace pl
