// The showroom turntable: a drag step turns the vehicle on show and the platform by twice the
// pointer's movement, remembers the direction, keeps some momentum after the finger lifts, and
// the automatic turn follows the last drag's direction. Pointer input is fed frame by frame; the
// drag step runs as the touch area's per-frame event would run it, after the frame's updates.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "game/meta/CameraVehiclesFixed.h"
#include "game/meta/RotateObject.h"
#include "support/World.h"

namespace pl {
namespace {

constexpr const char* kShowroom = R"({"objects": [
  {"name": "Vehicles", "components": [{"type": "CameraVehiclesFixed",
     "vehicles": ["Vehicles/Car", "Vehicles/Bus"]}],
   "children": [{"name": "Car"}, {"name": "Bus"}]},
  {"name": "Platform"},
  {"name": "Turntable", "components": [{"type": "RotateObject", "CameraVehicles": "Vehicles",
     "showroomObject": "Platform"}]}
]})";

class Turntable : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    Input::Reset();
    FrameLoop::SetInputHook([this] {
      Input::BeginFrame();
      auto it = _feed.find(Time::frameCount());
      if (it != _feed.end()) it->second();
    });
    Load(kShowroom);
    Step();
  }
  void TearDown() override {
    World::TearDown();
    Input::Reset();
  }

  RotateObject& turntable() { return *Obj("Turntable").GetComponent<RotateObject>(); }
  // Signed yaw in degrees, (-180, 180].
  float Yaw(const char* path) {
    float y = Obj(path).transform().localEulerAngles().y;
    return y > 180 ? y - 360 : y;
  }
  // Runs one frame with `feed` applied after its input starts, then the drag step.
  void Frame(std::function<void()> feed, bool dragStep = true) {
    _feed[Time::frameCount() + 1] = std::move(feed);
    Step();
    if (dragStep) turntable().Rotate();
  }
  void Down(float x) {
    Frame([x] { Input::OnPointer(1, x, 300, PointerPhase::Down); });
  }
  void Move(float x) {
    Frame([x] { Input::OnPointer(1, x, 300, PointerPhase::Move); });
  }
  void Up(float x) {
    Frame([x] { Input::OnPointer(1, x, 300, PointerPhase::Up); });
  }

  std::map<int64_t, std::function<void()>> _feed;
};

// The pointer axis counts Input::kPointerAxisPixels reference pixels as one unit.
constexpr float kUnit = Input::kPointerAxisPixels;

TEST_F(Turntable, ASteadyDragTurnsTwiceTheMovementEachStep) {
  Down(600);
  EXPECT_EQ(Yaw("Vehicles/Car"), 0) << "no turn on the frame the finger goes down";
  EXPECT_EQ(turntable().f_difX, 0);

  Move(600 + 2 * kUnit);  // first step: the previous movement counts as 0
  EXPECT_NEAR(Yaw("Vehicles/Car"), -2, 1e-3);
  for (int step = 2; step <= 4; ++step) {
    SCOPED_TRACE(step);
    const float before = Yaw("Vehicles/Car");
    Move(600 + 2 * kUnit * static_cast<float>(step));
    EXPECT_NEAR(Yaw("Vehicles/Car") - before, -4, 1e-3);
    EXPECT_EQ(turntable().i_direction, -1);
  }
  EXPECT_NEAR(Yaw("Platform"), Yaw("Vehicles/Car"), 1e-3) << "the platform turns with it";
}

TEST_F(Turntable, AfterReleaseTheMomentumSettlesTowardsHalfADegree) {
  struct Case {
    float difX;  // momentum when the step runs with the finger up
    float turn;  // degrees turned by that step (direction -1)
    float difXAfter;
  };
  const Case cases[] = {
      {0, -0.05f, 0.05f}, {0.5f, -0.5f, 0.5f}, {2, -1.95f, 1.95f}, {0.52f, -0.52f, 0.52f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difX);
    turntable().f_difX = c.difX;
    turntable().i_direction = -1;
    const float before = Yaw("Vehicles/Car");
    Frame([] {});
    EXPECT_NEAR(Yaw("Vehicles/Car") - before, c.turn, 1e-4);
    EXPECT_NEAR(turntable().f_difX, c.difXAfter, 1e-5);
  }
}

TEST_F(Turntable, AutoTurnFollowsTheLastDragAndSkipsTheTouchDownFrame) {
  turntable().autoRotate = true;
  Down(600);
  const float atDown = Yaw("Vehicles/Car");
  EXPECT_EQ(atDown, 0) << "neither the drag step nor the automatic turn runs on touch down";
  Move(600 - 3 * kUnit);  // a drag to the left: direction +1
  ASSERT_EQ(turntable().i_direction, 1);
  Up(600 - 3 * kUnit);

  // Left alone (no more drag steps), only the automatic turn runs: 0.3 degrees a frame.
  for (int frame = 0; frame < 5; ++frame) {
    const float before = Yaw("Vehicles/Car");
    Frame([] {}, false);
    EXPECT_NEAR(Yaw("Vehicles/Car") - before, 0.3f, 1e-4);
    EXPECT_NEAR(Yaw("Platform") - Yaw("Vehicles/Car"), 0, 1e-3);
  }
}

TEST_F(Turntable, TheVehicleBroughtIntoViewIsTheOneTurned) {
  turntable().autoRotate = true;
  Obj("Vehicles").GetComponent<CameraVehiclesFixed>()->Next();
  const float car = Yaw("Vehicles/Car");
  Frame([] {}, false);
  Frame([] {}, false);
  EXPECT_EQ(Yaw("Vehicles/Car"), car);
  EXPECT_NEAR(Yaw("Vehicles/Bus"), -0.6f, 1e-4);
}

}  // namespace
}  // namespace pl
