// Gate barriers: the boom arm swings open when anything enters the hidden volume, stays open
// while anything is inside and closes to exactly its rest angle once the volume is empty.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RulesWorld.h"
#include "engine/Math.h"
#include "engine/render/MeshRenderer.h"
#include "game/rules/GateBarrier.h"

namespace pl {
namespace {

using B = GateBarrierState;

// Runs one barrier through open, hold, close and reversal in a scene of two kinematic cars that
// start clear of its volume. Each test calls LoadBarrier first, since the accessors look objects
// up in the loaded scene, then moves a car with Place and steps so that the trigger can notice.
// SecondsUntil measures how long the arm turns, and the arm's rotation is compared with the exact
// end poses.
class GateBarriers : public test::RulesWorld {
 protected:
  void LoadBarrier(bool invertDirection = false) {
    LoadObjects(Json::array(
        {Volume("Gate", {0, 0, 0}, {6, 3, 12},
                Json::array({{{"type", "MeshRenderer"}, {"mesh", "Box"}},
                             {{"type", "GateBarrier"},
                              {"_gateBarrier", "Gate/Arm"},
                              {"invertDirection", invertDirection}}}),
                Json::array({{{"name", "Arm"}, {"transform", {{"position", {3, 1, 0}}}}}})),
         Car("Car", {0, 0, -30}), Car("Traffic", {10, 0, -30}, "Traffic")}));
    Step();
  }
  GateBarrier& Gate() { return Get<GateBarrier>("Gate"); }
  B State() { return Gate()._gateBarrierStateState; }
  // Reads in the range 0 to 360, so the open pose of -80 degrees comes back as 280.
  float Angle() { return Obj("Gate/Arm").transform().localEulerAngles().z; }
  const Quat& ArmRotation() { return Obj("Gate/Arm").transform().localRotation(); }
  // Frames of `dt` until the state is `state` (at most `limit`), returned as seconds.
  double SecondsUntil(B state, float dt = 1.0f / 60, double limit = 5) {
    double t = 0;
    // The limit ends the wait for a state that never comes; the caller then gets about 5 s back,
    // and 0 if the state already holds.
    while (State() != state && t < limit) {
      Step(1, dt);
      t += dt;
    }
    return t;
  }
};

TEST_F(GateBarriers, OpensInOnePointSixSecondsAndClosesToExactlyZero) {
  struct Case {
    const char* name;
    bool invertDirection;
    float closingFrame;  // seconds per frame while closing
  } cases[] = {
      {"60 fps", false, 1.0f / 60},
      {"closing at 10 fps, 5 degrees a step", false, 0.1f},
      {"inverted, 60 fps", true, 1.0f / 60},
      {"inverted, closing at 10 fps", true, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadBarrier(c.invertDirection);
    EXPECT_FALSE(Get<MeshRenderer>("Gate").enabled()) << "the volume is hidden";
    Place("Car", {0, 0, 0});
    Step();
    EXPECT_EQ(State(), B::MoveUp);
    // The frame that switched to MoveUp is added, since SecondsUntil starts counting after it.
    const double opening = SecondsUntil(B::Up) + 1.0 / 60;
    // 80 degrees at 50 degrees a second is 1.6 s, give or take two and a half frames.
    EXPECT_NEAR(opening, 80.0 / 50.0, 2.5 / 60);
    EXPECT_EQ(ArmRotation(), math::Euler(0, 0, -80)) << "set to the exact open angle";
    EXPECT_NEAR(Angle(), 280, 1e-3);
    Step(30);
    EXPECT_EQ(State(), B::Up) << "stays open while the car is inside";

    Place("Car", {0, 0, 30});
    Step();
    EXPECT_EQ(State(), B::MoveDown);
    const double closing = SecondsUntil(B::Down, c.closingFrame);
    // The tolerance grows with the frame: 0.25 s at 10 fps, about 0.04 s at 60 fps.
    EXPECT_NEAR(closing, 1.6, 2.5 * c.closingFrame);
    EXPECT_EQ(ArmRotation(), math::Euler(0, 0, 0)) << "set to the exact closed angle";
  }
}

TEST_F(GateBarriers, ASecondCarStillInsideHoldsTheArm) {
  LoadBarrier();
  Place("Car", {0, 0, 0});
  Place("Traffic", {1, 0, 3});
  Step();
  SecondsUntil(B::Up);
  Place("Car", {0, 0, 30});
  // A closing arm would have turned about 50 degrees in this second, to some 330.
  Step(60);
  EXPECT_NEAR(Angle(), 280, 1e-3) << "neither reopened nor closed";
  Place("Traffic", {10, 0, 30});
  Step();
  EXPECT_EQ(State(), B::MoveDown);
  EXPECT_NEAR(SecondsUntil(B::Down), 1.6, 2.5 / 60);
}

TEST_F(GateBarriers, ACarEnteringWhileItClosesTurnsItBackFromWhereItIs) {
  LoadBarrier();
  Place("Car", {0, 0, 0});
  Step();
  SecondsUntil(B::Up);
  Place("Car", {0, 0, 30});
  Step(30);  // half a second closing: about 25 degrees up from the open angle
  const float halfway = Angle();
  EXPECT_NEAR(halfway, 280 + 25, 2);
  Place("Car", {0, 0, 0});
  Step();
  EXPECT_EQ(State(), B::MoveUp);
  Step(3);
  // Opening runs from 360 down to 280, so a smaller angle is further open.
  EXPECT_LT(Angle(), halfway) << "turning open again";
  // Only the 25 degrees already closed are left to turn, 0.5 s at 50 degrees a second; a start
  // from the closed pose would take 1.6 s.
  EXPECT_NEAR(SecondsUntil(B::Up), 0.5, 3.0 / 60);
  EXPECT_EQ(ArmRotation(), math::Euler(0, 0, -80));
}

TEST_F(GateBarriers, TrafficOpensItToo) {
  LoadBarrier();
  Place("Traffic", {0, 0, 0});
  Step();
  EXPECT_EQ(State(), B::MoveUp);
  SecondsUntil(B::Up);
  EXPECT_EQ(State(), B::Up);
}

}  // namespace
}  // namespace pl
