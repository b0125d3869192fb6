#include "game/core/EventSample.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "game/core/EventManager.h"
#include "support/World.h"

namespace pl {
namespace {

using Heard = std::vector<std::string>;

// Two buttons: "Pause" raises through its own click, "Other" is a second button whose click is
// also bound to Pause's EventSample, so Call can be reached while Pause's button is off.
constexpr const char* kScene = R"({"objects": [
  {"name": "Pause", "components": [
    {"type": "Button", "onClick": [{"target": "Pause", "component": "EventSample", "method": "Call"}]},
    {"type": "EventSample", "MethodName": "PauseGame"}
  ]},
  {"name": "Other", "components": [
    {"type": "Button", "onClick": [{"target": "Pause", "component": "EventSample", "method": "Call"}]}
  ]},
  {"name": "Lonely", "components": [{"type": "EventSample", "MethodName": "PauseGame"}]}
]})";

class EventSampleTest : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    EventManager::StartListening("PauseGame", this, [this] { heard.push_back("PauseGame"); });
  }
  void TearDown() override {
    EventManager::StopListening("PauseGame", this);
    World::TearDown();
  }
  ui::Button& ButtonOf(const char* path) { return *Obj(path).GetComponent<ui::Button>(); }
  Heard heard;
};

TEST_F(EventSampleTest, AClickRaisesTheNameSetInTheScene) {
  Load(kScene);
  LogCapture log;
  ButtonOf("Pause").Click();
  EXPECT_EQ(heard, (Heard{"PauseGame"}));
  EXPECT_TRUE(log.Contains("Call PauseGame event."));
}

TEST_F(EventSampleTest, NothingIsRaisedWhileItsButtonComponentIsDisabled) {
  Load(kScene);
  LogCapture log;
  ButtonOf("Pause").SetEnabled(false);
  ButtonOf("Other").Click();
  Obj("Pause").GetComponent<EventSample>()->Call();
  EXPECT_EQ(heard, Heard{});
  EXPECT_FALSE(log.Contains("Call PauseGame event."));

  ButtonOf("Pause").SetEnabled(true);
  ButtonOf("Other").Click();
  EXPECT_EQ(heard, (Heard{"PauseGame"}));
}

TEST_F(EventSampleTest, WithoutAButtonBesideItItWarnsOnceAndNeverRaises) {
  LogCapture log;
  Load(kScene);
  EXPECT_EQ(log.Count("EventSample on Lonely: no Button"), 1u);
  Obj("Lonely").GetComponent<EventSample>()->Call();
  EXPECT_EQ(heard, Heard{});
}

}  // namespace
}  // namespace pl
