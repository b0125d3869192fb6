/*
 * Checks how world and local poses relate when objects are nested, moved to another parent or
 * placed under an inactive one. Each test loads a small scene from JSON, finds the transforms by
 * path and compares positions, angles and scale within a tolerance.
 */
#include "engine/scene/Scene.h"
#include "support/World.h"

namespace pl {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public test::World {};

TEST_F(TransformTest, ChildWorldPoseFollowsParentRotationAndScale) {
  Scene& s = Load(R"({"objects": [{"name": "P",
    "transform": {"position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
    "children": [{"name": "C", "transform": {"position": [0, 0, 1]}}]}]})");
  Transform& c = s.FindPath("P/C")->transform();
  ExpectNear(c.position(), Vec3(12, 0, 0));  // local +Z turned to +X, scaled by 2
  ExpectNear(c.forward(), Vec3(1, 0, 0));
  ExpectNear(c.lossyScale(), Vec3(2, 2, 2));
  ExpectNear(c.InverseTransformPoint(c.position()), Vec3(0, 0, 0));
}

TEST_F(TransformTest, ReparentingKeepsOrResetsTheWorldPose) {
  Scene& s = Load(R"({"objects": [
    {"name": "P", "transform": {"position": [5, 0, 0], "rotation": [0, 90, 0]}},
    {"name": "A", "transform": {"position": [1, 2, 3], "rotation": [0, 45, 0]}},
    {"name": "B", "transform": {"position": [1, 2, 3]}}]})");
  Transform& p = s.FindPath("P")->transform();
  Transform& a = s.FindPath("A")->transform();
  Transform& b = s.FindPath("B")->transform();
  a.SetParent(&p, true);
  ExpectNear(a.position(), Vec3(1, 2, 3));
  // The world yaw stays 45, so the local yaw must be 45 - 90 = -45, which is reported as 315.
  EXPECT_NEAR(a.eulerAngles().y, 45, 1e-3);
  EXPECT_NEAR(a.localEulerAngles().y, 315, 1e-3);
  EXPECT_EQ(s.FindPath("P/A"), &a.gameObject());
  // With false the local values are kept and the object jumps: under a yaw of 90, local z 3
  // becomes +x and local x 1 becomes -z, giving (8, 2, -1).
  b.SetParent(&p, false);
  ExpectNear(b.localPosition(), Vec3(1, 2, 3));
  ExpectNear(b.position(), Vec3(5 + 3, 2, -1));
  // A null parent makes B a root again, so its bare name is a full path.
  b.SetParent(nullptr, true);
  ExpectNear(b.position(), Vec3(8, 2, -1));
  EXPECT_EQ(s.FindPath("B"), &b.gameObject());
  // P is already A's parent, so this would close a loop.
  EXPECT_THROW(p.SetParent(&a), std::logic_error);
}

TEST_F(TransformTest, ParentingUnderAnInactiveObjectDisablesTheChild) {
  Scene& s = Load(R"({"objects": [{"name": "Off", "active": false}, {"name": "C"}]})");
  SceneObject& c = *s.FindPath("C");
  c.transform().SetParent(&s.FindPath("Off")->transform());
  EXPECT_FALSE(c.activeInHierarchy());
}

}  // namespace
}  // namespace pl
