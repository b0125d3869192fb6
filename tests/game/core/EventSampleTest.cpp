/*
 * Checks a component that raises the event named in its scene data when its Call method runs,
 * normally from a button click. The fixture listens for that event from outside the scene and
 * counts what arrives, while a log capture shows whether a raise happened at all. Call depends on
 * the button on its own object, not on the one that was clicked. Event names are validated while
 * the scene loads, so a wrong one never gets as far as a click.
 */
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
constexpr const char* kSampleScene = R"({"objects": [
  {"name": "Pause", "components": [
    {"type": "Button", "onClick": [{"target": "Pause", "component": "EventSample", "method": "Call"}]},
    {"type": "EventSample", "MethodName": "StopGame"}
  ]},
  {"name": "Other", "components": [
    {"type": "Button", "onClick": [{"target": "Pause", "component": "EventSample", "method": "Call"}]}
  ]},
  {"name": "Lonely", "components": [{"type": "EventSample", "MethodName": "StopGame"}]}
]})";

class EventSampleTest : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    // The fixture itself is the key, so TearDown can remove the handler without keeping the
    // lambda.
    EventManager::StartListening("StopGame", this, [this] { heard.push_back("StopGame"); });
  }
  void TearDown() override {
    // The lambda captures this fixture, so it has to leave the table before the fixture is
    // destroyed.
    EventManager::StopListening("StopGame", this);
    World::TearDown();
  }
  // Dereferences the lookup directly, so the object at the path must carry a Button.
  ui::Button& ButtonOf(const char* path) { return *Obj(path).GetComponent<ui::Button>(); }
  Heard heard;
};

TEST_F(EventSampleTest, AClickRaisesTheNameSetInTheScene) {
  Load(kSampleScene);
  LogCapture log;
  ButtonOf("Pause").Click();
  EXPECT_EQ(heard, (Heard{"StopGame"}));
  EXPECT_TRUE(log.Contains("Call StopGame event."));
}

TEST_F(EventSampleTest, NothingIsRaisedWhileItsButtonComponentIsDisabled) {
  Load(kSampleScene);
  LogCapture log;
  ButtonOf("Pause").SetEnabled(false);
  // Other's button is still enabled, so its click does reach Pause's Call; it is Call that must
  // decline.
  ButtonOf("Other").Click();
  Obj("Pause").GetComponent<EventSample>()->Call();
  EXPECT_EQ(heard, Heard{});
  EXPECT_FALSE(log.Contains("Call StopGame event."));

  ButtonOf("Pause").SetEnabled(true);
  ButtonOf("Other").Click();
  EXPECT_EQ(heard, (Heard{"StopGame"}));
}

TEST_F(EventSampleTest, WithoutAButtonBesideItItWarnsOnceAndNeverRaises) {
  LogCapture log;
  // The capture is opened before loading because the warning is written during the load.
  Load(kSampleScene);
  EXPECT_EQ(log.Count("EventSample on Lonely: no Button"), 1u);
  Obj("Lonely").GetComponent<EventSample>()->Call();
  EXPECT_EQ(heard, Heard{});
}

// The name is text in the scene file, so it is checked against the game's events at load.
TEST_F(EventSampleTest, AnUnknownEventNameIsALoadErrorNamingTheFileAndObject) {
  struct Case {
    const char* value;
    const char* message;
  };
  // Values are raw JSON, quotes included, so 7 arrives as a number. The first row pins the whole
  // message with file and object path; the others match a fragment.
  for (
      const Case& c : {
          Case{
              R"("PauseGame")",
              R"(test.json: Menu/Pause: EventSample: field "MethodName" names no event "PauseGame")"},
          Case{R"("stopgame")", R"(names no event "stopgame" (events: LevelsInitialized, )"},
          Case{R"("")", R"(names no event "")"},
          Case{"7", R"(field "MethodName" expects a text, got 7)"},
      }) {
    std::string scene = std::string(R"({"objects": [{"name": "Menu", "children": [
        {"name": "Pause", "components": [{"type": "EventSample", "MethodName": )") +
                        c.value + "}]}]}]}";
    try {
      Load(scene);
      // Reached when the load did not throw, which would mean that the bad name was accepted.
      ADD_FAILURE() << c.value << " loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << "got: " << e.what() << "\nwanted: " << c.message;
    }
  }
}

}  // namespace
}  // namespace pl
