#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/ui/SteeringSources.h"

namespace pl {
namespace {

using test::Box;
using test::CanvasObject;
using ui::SteeringSources;

class Steering : public test::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    LoadObjects(Json::array({CanvasObject(
        "Canvas",
        Json::array({Box("Left", 0, 600, 100, 100,
                         Json::array({{{"type", "Image"}},
                                      {{"type", "Button"}},
                                      {{"type", "SteerButton"}, {"direction", -1}}})),
                     Box("Right", 120, 600, 100, 100,
                         Json::array({{{"type", "Image"}},
                                      {{"type", "Button"}},
                                      {{"type", "SteerButton"}, {"direction", 1}}}))}))}));
  }
  void TearDown() override {
    SteeringSources::SetMouseTiltEnabled(false);
    UiWorld::TearDown();
  }
};

TEST_F(Steering, SteerButtonsAddUpWhileHeld) {
  Down(1, Centre("Canvas/Left"));
  Step();
  EXPECT_EQ(SteeringSources::Buttons(), -1);
  Down(2, Centre("Canvas/Right"));
  Step();
  EXPECT_EQ(SteeringSources::Buttons(), 0);
  Up(1, Centre("Canvas/Left"));
  Step();
  EXPECT_EQ(SteeringSources::Buttons(), 1);
  // Hiding a held button stops its steering.
  Obj("Canvas/Right").SetActive(false);
  Step();
  EXPECT_EQ(SteeringSources::Buttons(), 0);
}

TEST_F(Steering, TheMouseTiltsOnlyWhenHeldAwayFromTheControls) {
  struct Case {
    bool enabled;
    Vec2 at;
    float tilt;
  } cases[] = {
      {true, {960, 300}, 1},  // a quarter of the canvas right of the centre: full tilt
      {true, {480, 300}, -0.5f}, {true, {2000, 300}, 1},  // clamped
      {true, {50, 650}, 0},  // on a steer button: the button steers, not the tilt
      {false, {960, 300}, 0},
  };
  for (const Case& c : cases) {
    SteeringSources::SetMouseTiltEnabled(c.enabled);
    Down(0, c.at);
    Step();
    EXPECT_FLOAT_EQ(SteeringSources::Tilt(), c.tilt) << c.at.x << ", " << c.at.y;
    Up(0, c.at);
    Step();
    EXPECT_EQ(SteeringSources::Tilt(), 0);
  }
  // The keys tilt too, whichever source is further from the middle.
  SteeringSources::SetMouseTiltEnabled(true);
  Key(Key::Left, true);
  Down(0, {800, 300});
  Step();
  EXPECT_EQ(SteeringSources::Tilt(), -1);
}

}  // namespace
}  // namespace pl
