/*
 * Presses and drags on a large touch area and checks the exact order in which its trigger reports
 * them. The drag handler is wired in the scene JSON and the other six events in code, and both
 * routes write to the shared CallLog::heard, so one list shows how they interleave. A press also
 * selects the area, which starts an event per frame that lasts until something else is pressed.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/ui/EventTrigger.h"

namespace pl {
namespace {

using test::Box;
using test::CallLog;
using test::CanvasObject;
using Heard = std::vector<std::string>;

class EventTriggerTest : public test::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    LoadObjects(Json::array({CanvasObject(
        "Canvas",
        Json::array({Box("Elsewhere", 0, 600, 1280, 120, Json::array({{{"type", "Image"}}})),
                     Box("Turntable", 0, 0, 1280, 560,
                         Json::array({{{"type", "Image"}, {"color", {0, 0, 0, 0}}},
                                      {{"type", "EventTrigger"},
                                       {"onDrag", Json::array({{{"target", "Canvas/Turntable"},
                                                                {"component", "CallLog"},
                                                                {"method", "Hit"}}})}},
                                      {{"type", "CallLog"}, {"label", "drag (scene)"}}}))}))}));
    auto& t = trigger();
    const std::pair<ui::UiEvent<>*, const char*> events[] = {
        {&t.onPointerDown, "down"}, {&t.onPointerUp, "up"}, {&t.onPointerClick, "click"},
        {&t.onBeginDrag, "begin"},  {&t.onEndDrag, "end"},  {&t.onUpdateSelected, "frame"}};
    // The lambda captures a string of its own because C++17 does not allow capturing a structured
    // binding.
    for (const auto& [event, name] : events) {
      std::string n = name;
      event->AddListener([n] { CallLog::heard.push_back(n); });
    }
  }
  ui::EventTrigger& trigger() { return Get<ui::EventTrigger>("Canvas/Turntable"); }
};

// Each Step gives one group ending in "frame": the press, the first move with begin and drag
// together, the second move with drag alone, then the release with up, click and end in that
// order. Pointer events thus come before the per-frame event.
TEST_F(EventTriggerTest, ADragOnTheAreaReportsEachStep) {
  Down(0, {600, 300});
  Step();
  MoveTo(0, {620, 300});
  Step();
  MoveTo(0, {640, 300});
  Step();
  Up(0, {640, 300});
  Step();
  // The area keeps its own drag, so the press still counts as a click of the area.
  EXPECT_EQ(CallLog::heard, (Heard{"down", "frame", "begin", "drag (scene)", "frame",
                                   "drag (scene)", "frame", "up", "click", "end", "frame"}));
}

TEST_F(EventTriggerTest, ThePerFrameEventRunsUntilSomethingElseIsPressed) {
  Click({600, 300});
  // Clearing drops what the click itself reported, so the three steps count per-frame events
  // alone.
  CallLog::heard.clear();
  Step(3);
  EXPECT_EQ(CallLog::heard, (Heard{"frame", "frame", "frame"}));
  // The point lies in Elsewhere, which starts at y = 600, below the area's lower edge at 560.
  Click({600, 650});
  CallLog::heard.clear();
  Step(3);
  EXPECT_TRUE(CallLog::heard.empty());
  EXPECT_FALSE(trigger().selected());
}

}  // namespace
}  // namespace pl
