// The gear lever raises one camera event per crossing of 0.75 and none while it moves within
// one side; nothing is raised before the lever first moves.
#include "game/controls/GearChange.h"

#include <gtest/gtest.h>

#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiWorld.h"
#include "support/EventRecorder.h"

namespace pl {
namespace {

using test::Box;
using test::CanvasObject;
using test::EventRecorder;
using test::Heard;

// Puts a scrollbar and a GearChange on one object, with the bar starting at 0.2, and checks which
// camera events come as its value crosses 0.75, first by setting the value and then by dragging. A
// recorder hears events from its construction on, so each test makes one after SetUp has loaded
// the scene and run a frame.
class GearLeverCamera : public test::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    LoadObjects(Json::array({CanvasObject(
        "Canvas",
        Json::array({Box("Gear", 600, 200, 70, 260,
                         {{{"type", "Image"}},
                          {{"type", "Scrollbar"}, {"direction", "BottomToTop"}, {"value", 0.2}},
                          {{"type", "GearChange"}}})}))}));
    Step();
  }
  ui::Scrollbar& Lever() { return Get<ui::Scrollbar>("Canvas/Gear"); }
};

TEST_F(GearLeverCamera, EachCrossingRaisesExactlyOneEvent) {
  EventRecorder bus{"SwitchFrontCamera", "SwitchBackCamera"};
  Step(5);
  EXPECT_TRUE(bus.heard.empty());

  struct Move {
    float to;
    Heard heard;  // raised by this move
  };
  const Move moves[] = {
      {0.9f, {"SwitchFrontCamera"}},  {1.0f, {}}, {0.5f, {"SwitchBackCamera"}}, {0.74f, {}},
      {0.75f, {"SwitchFrontCamera"}}, {0.8f, {}}, {0.0f, {"SwitchBackCamera"}},
  };
  for (const Move& m : moves) {
    // Clearing leaves just this move's events, but the lever stays where the previous row put it,
    // so the order of rows matters: 0.5 to 0.74 crosses nothing, and 0.75 already counts as
    // across.
    bus.heard.clear();
    Lever().SetValue(m.to);
    // No frame is stepped, so the event must be raised within SetValue.
    EXPECT_EQ(bus.heard, m.heard) << "lever moved to " << m.to;
    EXPECT_EQ(Get<GearChange>("Canvas/Gear").backCamera, m.to < 0.75f);
  }
}

TEST_F(GearLeverCamera, DraggingTheLeverToTheTopSwitchesOnce) {
  EventRecorder bus{"SwitchFrontCamera", "SwitchBackCamera"};
  const Vec2 bottom = Centre("Canvas/Gear") + Vec2(0, 120);
  const Vec2 top = Centre("Canvas/Gear") - Vec2(0, 125);
  Drag(bottom, top, 10);
  EXPECT_GE(Lever().value(), 0.75f);
  EXPECT_EQ(bus.heard, (Heard{"SwitchFrontCamera"}));
  Drag(top, bottom, 10);
  EXPECT_EQ(bus.heard, (Heard{"SwitchFrontCamera", "SwitchBackCamera"}));
}

}  // namespace
}  // namespace pl
