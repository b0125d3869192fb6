// The physics world's ray: the nearest solid collider on a segment, never a trigger, never the
// colliders of an object left out.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/World.h"

namespace pl {
namespace {

// The objects line up on the z axis. The trigger spans z 1.5 to 2.5, Near 4.5 to 5.5, Far 9 to 11
// and the car's box 19 to 21. The car's collider sits on a child, apart from the Rigidbody.
constexpr const char* kScene = R"({"objects": [
  {"name": "Near", "transform": {"position": [0, 0, 5]},
   "components": [{"type": "BoxCollider", "size": [2, 2, 1]}]},
  {"name": "Far", "transform": {"position": [0, 0, 10]},
   "components": [{"type": "SphereCollider", "radius": 1}]},
  {"name": "Trigger", "transform": {"position": [0, 0, 2]},
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 1]}]},
  {"name": "Car", "transform": {"position": [0, 0, 20]},
   "components": [{"type": "Rigidbody", "isKinematic": true}],
   "children": [{"name": "Body", "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]}]}
]})";

class Ray : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    Load(kScene);
    Step(2);
  }
  PhysicsWorld& Physics() { return scene().System<PhysicsWorld>(); }
};

TEST_F(Ray, HitsTheNearestSolidColliderOnly) {
  RaycastHit hit;
  ASSERT_TRUE(Physics().Raycast(Vec3(0), Vec3(0, 0, 30), hit));
  EXPECT_EQ(&hit.collider->gameObject(), &Obj("Near")) << "the trigger before it does not count";
  // The near face is at 5 - 1/2 = 4.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-4f);

  // The start lies past Near, so the sphere's near side at 10 - 1 = 9 is 2 away.
  ASSERT_TRUE(Physics().Raycast(Vec3(0, 0, 7), Vec3(0, 0, 30), hit));
  EXPECT_EQ(&hit.collider->gameObject(), &Obj("Far"));
  EXPECT_NEAR(hit.distance, 2, 1e-4f);

  ASSERT_TRUE(Physics().Raycast(Vec3(0, 0, 12), Vec3(0, 0, 30), hit));
  EXPECT_EQ(&hit.collider->gameObject(), &Obj("Car/Body"));
  // The object passed is the parent, yet the collider on its child must be skipped too.
  EXPECT_FALSE(Physics().Raycast(Vec3(0, 0, 12), Vec3(0, 0, 30), hit, &Obj("Car")))
      << "a rigidbody's colliders are left out with its object";
  // The segment ends at z = 3, having crossed the trigger alone.
  EXPECT_FALSE(Physics().Raycast(Vec3(0, 0, 0), Vec3(0, 0, 3), hit)) << "too short";
  // It ends at 7, short of Far at 9, so only the box around the start could answer.
  EXPECT_FALSE(Physics().Raycast(Vec3(0, 0, 5), Vec3(0, 0, 7), hit)) << "starts inside the box";
}

}  // namespace
}  // namespace pl
