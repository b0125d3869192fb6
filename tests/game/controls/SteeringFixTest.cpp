// The blanked control turns transparent when the run stops and opaque when it goes on, and
// hears nothing while disabled.
#include "game/controls/SteeringFix.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/UiWorld.h"
#include "game/core/EventManager.h"

namespace pl {
namespace {

using test::Box;
using test::CanvasObject;

class BlankedControl : public test::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    LoadObjects(Json::array(
        {CanvasObject("Canvas", Json::array({Box("Wheel", 40, 400, 280, 280,
                                                 {{{"type", "Image"}, {"color", {1, 1, 1, 0.85}}},
                                                  {{"type", "SteeringFix"}}})}))}));
    Step();
  }
  Color Shown() { return Get<ui::Image>("Canvas/Wheel").color; }
};

TEST_F(BlankedControl, StopsHideItAndResumesShowIt) {
  EXPECT_EQ(Shown(), (Color{1, 1, 1, 0.85f}));  // as authored until the first stop
  const struct {
    const char* event;
    Color after;
  } cases[] = {
      {"StopGame", {1, 1, 1, 0}},           {"ResumeGame", {1, 1, 1, 1}},
      {"RestartByCollision", {1, 1, 1, 0}}, {"StopRewind", {1, 1, 1, 1}},
      {"SuccessfulParking", {1, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    EventManager::Trigger(c.event);
    EXPECT_EQ(Shown(), c.after) << c.event;
  }
}

TEST_F(BlankedControl, DisabledItIgnoresTheEvents) {
  Get<SteeringFix>("Canvas/Wheel").SetEnabled(false);
  EventManager::Trigger("StopGame");
  EXPECT_EQ(Shown(), (Color{1, 1, 1, 0.85f}));
}

}  // namespace
}  // namespace pl
