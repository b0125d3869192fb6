// The orbit rig on a vehicle: its angles kept within limits that drag them along, the signed
// automatic rotation, the game controller's stick, and the pull-in in front of a wall.
#include "engine/camera/OrbitCameraControl.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "support/World.h"

namespace pl {
namespace {

// The car faces +z at the origin; its rig looks from 8 m behind at the point 1 m above it. A
// spoiler of its own stands on that line, a wall 5 m behind can be switched on, and a trigger
// volume sits in between.
constexpr const char* kScene = R"({"objects": [
  {"name": "Car", "components": [{"type": "Rigidbody", "isKinematic": true},
                                 {"type": "BoxCollider", "center": [0, 0.6, 0], "size": [1.8, 1.2, 4]}],
   "children": [
     {"name": "Spoiler", "transform": {"position": [0, 1, -2.5]},
      "components": [{"type": "BoxCollider", "size": [1.8, 0.4, 0.3]}]},
     {"name": "CarCamera", "components": [
       {"type": "OrbitCameraControl", "targetOffset": [0, 1, 0], "distance": 8,
        "minDistance": 1.5, "collisionMargin": 0.3, "distanceRecovery": 0.3,
        "horizontalAngle": 0, "verticalAngle": 0, "horizontalMinLimit": 0,
        "horizontalMaxLimit": 0, "verticalMinLimit": 0, "verticalMaxLimit": 0},
       {"type": "Camera"}]}]},
  {"name": "Wall", "active": false, "transform": {"position": [0, 2, -5]},
   "components": [{"type": "BoxCollider", "size": [20, 6, 0.5]}]},
  {"name": "Gate", "transform": {"position": [0, 1, -3.5]},
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 3, 1]}]}
]})";

class OrbitRig : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    Input::Reset();
    Load(kScene);
    Step(3);
  }
  void TearDown() override {
    Input::Reset();
    World::TearDown();
  }
  OrbitCameraControl& Control() { return *Obj("Car/CarCamera").GetComponent<OrbitCameraControl>(); }
  Transform& Rig() { return Obj("Car/CarCamera").transform(); }
};

TEST_F(OrbitRig, AWallBehindTheCarPullsTheCameraInFrontOfIt) {
  // Neither the car's own spoiler nor the trigger volume count.
  EXPECT_NEAR(Control().currentDistance(), 8, 1e-3f);
  EXPECT_NEAR(Rig().localPosition().z, -8, 1e-3f);

  Obj("Wall").SetActive(true);
  Step();
  EXPECT_NEAR(Control().currentDistance(), 5 - 0.25f - 0.3f, 1e-3f);
  RaycastHit hit;
  const Vec3 point(0, 1, 0);
  EXPECT_FALSE(scene().System<PhysicsWorld>().Raycast(point, Rig().position(), hit, &Obj("Car")))
      << "nothing solid between the car and the camera";
  EXPECT_NEAR(glm::distance(point, Rig().position()), 4.45f, 1e-3f);
  // Still looking at the car.
  EXPECT_LT(glm::distance(glm::normalize(point - Rig().position()), Rig().forward()), 1e-4f);

  Obj("Wall").SetActive(false);
  Step();
  EXPECT_GT(Control().currentDistance(), 4.45f);
  EXPECT_LT(Control().currentDistance(), 7) << "moves out again smoothly";
  StepSeconds(3);
  EXPECT_NEAR(Control().currentDistance(), 8, 0.01f);
}

TEST_F(OrbitRig, AnglesStayWithinLimitsThatDragThemAlong) {
  struct Case {
    float angle, minLimit, maxLimit, speed;
    float afterOneSecond;
  };
  const Case cases[] = {
      {90, -360, 360, -50, 40},                         // the sign of the speed gives the direction
      {90, -360, 360, 50, 140}, {90, 0, 100, 50, 100},  // stopped by the limit
      {300, 300, 360, 50, 350},                         // past 360 is fine: the yaw then reads 350
      {10, -90, 10, -50, -40},                          // below 0 likewise
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.angle << " at " << c.speed);
    OrbitCameraControl& k = Control();
    k.horizontalMinLimit = c.minLimit;
    k.horizontalMaxLimit = c.maxLimit;
    k.horizontalAngle = c.angle;
    k.autoRotation = true;
    k.autoRotationSpeed = c.speed;
    Step(60);
    EXPECT_NEAR(k.horizontalAngle, c.afterOneSecond, 1e-2f);
    const float wrapped = c.afterOneSecond < 0 ? c.afterOneSecond + 360 : c.afterOneSecond;
    EXPECT_NEAR(Rig().localEulerAngles().y, wrapped, 1e-2f);
  }
  // Limits moved together drag the angle with them, the pitch as well as the yaw.
  Control().autoRotation = false;
  Control().horizontalMinLimit = Control().horizontalMaxLimit = 200;
  Control().verticalMinLimit = Control().verticalMaxLimit = 45;
  Step();
  EXPECT_NEAR(Rig().localEulerAngles().y, 200, 1e-3f);
  EXPECT_NEAR(Rig().localEulerAngles().x, 45, 1e-3f);
  // Yaw 90 stands on the car's left, looking at it.
  Control().horizontalMinLimit = Control().horizontalMaxLimit = 90;
  Control().verticalMinLimit = Control().verticalMaxLimit = 0;
  Step();
  EXPECT_NEAR(Rig().position().x, -8, 1e-3f);
  EXPECT_NEAR(Rig().forward().x, 1, 1e-3f);
}

TEST_F(OrbitRig, TheRightStickTurnsTheShownRig) {
  Input::SetAxis(Axis::LookX, 1);
  StepSeconds(0.5);
  EXPECT_NEAR(Rig().localEulerAngles().y, 0.5f * Control().stickSpeed, 0.5f);
  EXPECT_EQ(Control().horizontalMinLimit, Control().horizontalMaxLimit) << "still pinned";
  EXPECT_NEAR(Control().horizontalMinLimit, Control().horizontalAngle, 1e-3f);

  Input::SetAxis(Axis::LookX, 0);
  Input::SetAxis(Axis::LookY, 1);
  StepSeconds(0.5);
  EXPECT_NEAR(Rig().localEulerAngles().x, 0.5f * Control().stickSpeed, 0.5f);

  // A hidden rig does not move.
  Obj("Car/CarCamera").GetComponent<Camera>()->SetEnabled(false);
  const Vec3 before = Rig().localEulerAngles();
  StepSeconds(0.5);
  EXPECT_LT(glm::distance(Rig().localEulerAngles(), before), 1e-3f);
}

}  // namespace
}  // namespace pl
