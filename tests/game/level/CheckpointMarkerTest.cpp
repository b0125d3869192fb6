// The checkpoint's floating arrow sinks to stay below the top of the screen when the camera
// comes close, and no lower than its minimum.
#include "game/level/CheckpointMarker.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "support/World.h"

namespace pl {
namespace {

// A chase camera `up` metres up looking slightly down along +Z, from `z`.
Mat4 ChaseView(float z, float up = 3) {
  const Mat4 view = glm::inverse(math::TRS({0, up, z}, math::Euler(12, 0, 0), Vec3(1)));
  return glm::perspectiveLH_NO(60 * math::kDeg2Rad, 1.0f, 0.3f, 600.0f) * view;
}

float TopOnScreen(const Mat4& vp, float height) {
  const Vec4 c = vp * Vec4(0, height + 0.9f, 0, 1);
  return c.y / c.w;
}

TEST(CheckpointMarker, SinksJustBelowTheTopOfTheScreenAndNoLowerThanItsMinimum) {
  struct Case {
    float cameraZ, cameraHeight;
    const char* expect;  // "rest", "line" (top exactly at the margin) or "minimum"
  };
  const Case cases[] = {
      {-40, 3, "rest"},       // far off: the arrow fits where it rests
      {-6, 3, "line"},        // close: it sinks until its top meets the line
      {-0.4f, 3, "line"},     // nearly under it
      {-1.5f, 1, "minimum"},  // a low camera just before it: even the minimum is too high
      {8, 3, "rest"},         // driven past: behind the camera, left alone
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.cameraZ);
    const Mat4 vp = ChaseView(c.cameraZ, c.cameraHeight);
    const float h = CheckpointMarker::ClampedHeight(vp, Vec3(0), 3.6f, 0.9f, 1.6f, 0.14f);
    const std::string expect = c.expect;
    if (expect == "rest") {
      EXPECT_FLOAT_EQ(h, 3.6f);
    }
    if (expect == "minimum") {
      EXPECT_FLOAT_EQ(h, 1.6f);
    }
    if (expect == "line") {
      EXPECT_GT(h, 1.6f);
      EXPECT_LT(h, 3.6f);
      EXPECT_NEAR(TopOnScreen(vp, h), 1 - 2 * 0.14f, 1e-3f);
    }
    EXPECT_GE(h, 1.6f);
    EXPECT_LE(h, 3.6f);
  }
  // A minimum above the resting height never lifts the arrow.
  EXPECT_FLOAT_EQ(CheckpointMarker::ClampedHeight(ChaseView(-0.4f), Vec3(0), 1, 0.9f, 1.6f, 0.1f),
                  1);
}

class MarkerScene : public test::World {};

TEST_F(MarkerScene, TheArrowFollowsTheCameraDownAndBackUp) {
  Load(R"({"objects": [
    {"name": "Camera", "transform": {"position": [0, 3, -40], "rotation": [12, 0, 0]},
     "components": [{"type": "Camera"}]},
    {"name": "Checkpoint", "transform": {"position": [0, 0, 0]}, "children": [
      {"name": "Sign", "transform": {"position": [0, 3.6, 0]},
       "components": [{"type": "CheckpointMarker"}]}]}
  ]})");
  Step();
  EXPECT_FLOAT_EQ(Obj("Checkpoint/Sign").transform().localPosition().y, 3.6f);
  Obj("Camera").transform().SetPosition({0, 3, -5});
  Step();
  const float low = Obj("Checkpoint/Sign").transform().localPosition().y;
  EXPECT_LT(low, 3.4f);
  EXPECT_GE(low, 1.6f);
  Obj("Camera").transform().SetPosition({0, 3, -40});
  Step();
  EXPECT_FLOAT_EQ(Obj("Checkpoint/Sign").transform().localPosition().y, 3.6f);
}

}  // namespace
}  // namespace pl
