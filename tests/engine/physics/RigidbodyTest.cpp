/*
 * Runs small scenes through the physics world and checks how bodies fall, collide, hold their
 * constraints and hand their state back to transforms. A test builds its scene from JSON text,
 * advances it with PhysicsSteps or HeardDuring, then reads poses, velocities, contact lines or log
 * messages. A change made through a transform or setter is normally followed by at least one step
 * before its effect is checked. Ten steps are 0.2 s, and the expected distances follow from that.
 * Collision tests depend on ContactRecorder components placed on the objects that should be heard.
 */
#include <string>

#include "ContactRecorder.h"
#include "engine/log/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

namespace pl {
namespace {

using test::Heard;
using C = RigidbodyConstraints;

// The slab's top is at -0.5 + 1/2 = 0, so a unit box rests on it with its centre at y = 0.5. The
// text ends without a comma; tests that add objects start their own text with one.
constexpr const char* kGround = R"(
  {"name": "Ground", "tag": "Ground", "transform": {"position": [0, -0.5, 0]},
   "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})";

class Rigidbodies : public test::PhysicsTest {
 protected:
  // Takes comma-separated objects without the enclosing array, which is added here.
  Scene& LoadWith(const std::string& objects) {
    return Load(std::string(R"({"objects": [)") + objects + "]}");
  }
  // The object must carry a Rigidbody, as the result of the lookup is dereferenced at once.
  Rigidbody& Body(std::string_view path) { return *Obj(path).GetComponent<Rigidbody>(); }
  Vec3 Pos(std::string_view path) { return Obj(path).transform().position(); }
};

// A constraint field may be one name or an array of names, which combine as flags; FreezePosition
// with FreezeRotation must equal FreezeAll. Other input has to fail the load.
TEST_F(Rigidbodies, ConstraintsReadFromSceneFiles) {
  struct Case {
    const char* json;
    C expected;
    const char* error;  // nullptr: loads
  } cases[] = {
      {R"("None")", C::None, nullptr},
      {R"("FreezeAll")", C::FreezeAll, nullptr},
      {R"(["FreezePositionY", "FreezeRotationX", "FreezeRotationZ"])",
       C::FreezePositionY | C::FreezeRotationX | C::FreezeRotationZ, nullptr},
      {R"(["FreezePosition", "FreezeRotation"])", C::FreezeAll, nullptr},
      {R"("FreezeEverything")", C::None,
       "field \"constraints\" expects one of None, FreezePositionX"},
      {R"(3)", C::None, "or an array of them, got 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string scene = std::string(R"({"objects": [{"name": "B", "components": [
      {"type": "Rigidbody", "constraints": )") +
                        c.json + "}]}]}";
    // For a bad value, ADD_FAILURE is reached only if Load returns normally. The expected text is
    // a fragment of the message, not the whole of it.
    if (c.error) {
      try {
        Load(scene);
        ADD_FAILURE() << "loaded";
      } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        // The message must also say where the bad value is: the scene file and the object.
        EXPECT_NE(std::string(e.what()).find("test.json: B"), std::string::npos) << e.what();
      }
    } else {
      Load(scene);
      EXPECT_EQ(Body("B").constraints(), c.expected);
    }
  }
}

TEST_F(Rigidbodies, DynamicBodyFallsRestsAndWritesItsPose) {
  LoadWith(std::string(kGround) + R"(,
    {"name": "Box", "transform": {"position": [2, 3, 0]}, "components": [
      {"type": "Rigidbody", "mass": 10}, {"type": "BoxCollider"}]})");
  // Stepping need not match the continuous formula below. Updating velocity before position, for
  // example, gives 0.02² · 9.81 · 55 = 0.216 m, which the 0.03 tolerance still admits.
  PhysicsSteps(10);
  const float fallen = Pos("Box").y;
  EXPECT_LT(fallen, 3.0f);
  // Free fall for 0.2 s: about g t² / 2 = 0.196 m.
  EXPECT_NEAR(3.0f - fallen, 0.196f, 0.03f);
  // Three more seconds are ample: a 2.5 m drop takes about 0.7 s, and the rest lets the box settle
  // before its speed is checked.
  PhysicsSteps(150);
  EXPECT_NEAR(Pos("Box").y, 0.5f, 0.01f);
  EXPECT_NEAR(Pos("Box").x, 2.0f, 1e-3f);
  EXPECT_LT(glm::length(Body("Box").velocity()), 0.01f);
}

TEST_F(Rigidbodies, MovingTheTransformTeleportsADynamicBody) {
  LoadWith(R"({"name": "Box", "components": [
      {"type": "Rigidbody", "useGravity": false, "velocity": [1, 0, 0]}, {"type": "BoxCollider"}]})");
  // 50 steps are one second, so 1 m/s carries it 1 m.
  PhysicsSteps(50);
  EXPECT_NEAR(Pos("Box").x, 1.0f, 1e-3f);
  // From x = 10 another second at the kept 1 m/s ends at 11. With gravity off, y must hold at 5.
  Obj("Box").transform().SetPosition({10, 5, 0});
  PhysicsSteps(50);
  // It jumped and kept its velocity.
  EXPECT_NEAR(Pos("Box").x, 11.0f, 1e-3f);
  EXPECT_NEAR(Pos("Box").y, 5.0f, 1e-4f);
}

TEST_F(Rigidbodies, KinematicSwitch) {
  LoadWith(std::string(kGround) + R"(,
    {"name": "Pusher", "transform": {"position": [-3, 0.5, 0]}, "components": [
      {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]},
    {"name": "Crate", "transform": {"position": [0, 0.5, 0]}, "components": [
      {"type": "Rigidbody", "mass": 5}, {"type": "BoxCollider"}]})");
  PhysicsSteps(20);
  // Kinematic: deaf to gravity, stays where its transform says.
  EXPECT_EQ(Pos("Pusher"), Vec3(-3, 0.5f, 0));
  // Moved through its transform it shoves the dynamic crate out of its way.
  for (int i = 0; i < 100; ++i) {
    // The transform is set before the step that should see it. Moving 0.05 m per step amounts to
    // 2.5 m/s.
    Obj("Pusher").transform().SetPosition({-3 + i * 0.05f, 0.5f, 0});
    PhysicsSteps();
  }
  // The pusher ends at -3 + 4.95 = 1.95. With two half-widths of 0.5 between the centres, a crate
  // still ahead of it is at 2.95 or more, well over the limit.
  EXPECT_GT(Pos("Crate").x, 2.0f);
  EXPECT_NEAR(Pos("Pusher").x, -3 + 99 * 0.05f, 1e-4f);

  // Dynamic again: it starts at rest from where the transform is, then falls.
  Rigidbody& pusher = Body("Pusher");
  // The move comes while the body is still kinematic, so the switch has to pick up this pose and
  // not the one from the last step.
  Obj("Pusher").transform().SetPosition({-10, 4, 0});
  pusher.SetKinematic(false);
  // Checked before a step runs: the earlier pushing motion must not turn into velocity at the
  // switch.
  EXPECT_EQ(pusher.velocity(), Vec3(0));
  PhysicsSteps(100);
  EXPECT_NEAR(Pos("Pusher").y, 0.5f, 0.01f);
  EXPECT_NEAR(Pos("Pusher").x, -10.0f, 0.01f);

  // Kinematic in mid-air: it stops dead and stays.
  Obj("Pusher").transform().SetPosition({-10, 4, 0});
  // A fall of 0.2 s costs only about 0.2 m, so the body is still in the air when it is switched.
  PhysicsSteps(10);
  pusher.SetKinematic(true);
  const Vec3 held = Pos("Pusher");
  PhysicsSteps(50);
  EXPECT_EQ(Pos("Pusher"), held);
  // Guards the check above: a body already lying on the ground would also have stayed put.
  EXPECT_GT(held.y, 3.0f);
}

// Every row starts with the same velocities and gravity, so the constraints alone decide what
// moves.
TEST_F(Rigidbodies, ConstraintsLockWorldAxes) {
  struct Case {
    C constraints;
    bool movesX, movesY, turns;
  } cases[] = {
      {C::None, true, true, true},
      {C::FreezePositionY, true, false, true},
      {C::FreezePositionX | C::FreezeRotation, false, true, false},
      {C::FreezeAll, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.constraints));
    LoadWith(R"({"name": "Box", "transform": {"position": [0, 10, 0]}, "components": [
        {"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    Rigidbody& rb = Body("Box");
    rb.SetVelocity({2, 3, 0});
    rb.SetAngularVelocity({0, 90, 0});
    // Set after the velocities, so a frozen axis has to cancel motion the body already has.
    rb.SetConstraints(c.constraints);
    // Half a second at 2 m/s gives x = 1, over the 0.5 threshold.
    PhysicsSteps(25);
    const Vec3 p = Pos("Box");
    const float turned = math::Angle(Obj("Box").transform().rotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(std::fabs(p.x) > 0.5f, c.movesX) << p.x;
    // Upward speed and gravity nearly cancel: 3 · 0.5 - 9.81 · 0.25 / 2 is about 0.27 m. That is
    // why this threshold is much lower than the one for x; a different step count could bring the
    // free body back near its start.
    EXPECT_EQ(std::fabs(p.y - 10) > 0.1f, c.movesY) << p.y;
    // Comparing the flags for equality checks both directions: a free axis must move and a frozen
    // one must not.
    EXPECT_EQ(turned > 10.0f, c.turns) << turned;
  }
}

TEST_F(Rigidbodies, ReleasingFreezeAllLetsTheBodyFallAgain) {
  LoadWith(R"({"name": "Box", "transform": {"position": [0, 10, 0]}, "components": [
      {"type": "Rigidbody", "constraints": "FreezeAll"}, {"type": "BoxCollider"}]})");
  PhysicsSteps(20);
  EXPECT_EQ(Pos("Box"), Vec3(0, 10, 0));
  // Nothing else nudges the body, so lifting the constraints must be enough to set it moving. In
  // 0.4 s it falls about 0.8 m, to 9.2.
  Body("Box").SetConstraints(C::None);
  PhysicsSteps(20);
  EXPECT_LT(Pos("Box").y, 9.5f);
}

TEST_F(Rigidbodies, WithoutGravityABodyFloats) {
  LoadWith(R"({"name": "Box", "transform": {"position": [0, 10, 0]}, "components": [
      {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider"}]})");
  PhysicsSteps(50);
  EXPECT_EQ(Pos("Box"), Vec3(0, 10, 0));
  // The body has hung still for a second. Gravity alone must start it, and one second of falling
  // brings it to about 5.1.
  Body("Box").SetUseGravity(true);
  PhysicsSteps(50);
  EXPECT_LT(Pos("Box").y, 7.0f);
}

// Far has two rigidbodies above it and must take Inner, the closer one. Ownership is read after a
// step, both at first and after each SetEnabled.
TEST_F(Rigidbodies, CollidersBelongToTheNearestRigidbodyAbove) {
  LoadWith(R"({"name": "Root", "transform": {"position": [0, 10, 0]}, "components": [
      {"type": "Rigidbody", "useGravity": false}],
    "children": [
      {"name": "Near", "components": [{"type": "BoxCollider"}]},
      {"name": "Inner", "transform": {"position": [5, 0, 0]}, "components": [
        {"type": "Rigidbody", "isKinematic": true}],
       "children": [{"name": "Far", "components": [{"type": "BoxCollider"}]}]}]})");
  PhysicsSteps();
  Collider* near = Obj("Root/Near").GetComponent<Collider>();
  Collider* far = Obj("Root/Inner/Far").GetComponent<Collider>();
  EXPECT_EQ(near->attachedRigidbody(), &Body("Root"));
  EXPECT_EQ(far->attachedRigidbody(), &Body("Root/Inner"));
  // Without its rigidbody the inner collider passes to the one above.
  Body("Root/Inner").SetEnabled(false);
  PhysicsSteps();
  EXPECT_EQ(far->attachedRigidbody(), &Body("Root"));
  // With Root off as well, no rigidbody is left above either collider and both become static.
  Body("Root").SetEnabled(false);
  PhysicsSteps();
  EXPECT_EQ(near->attachedRigidbody(), nullptr);
  EXPECT_EQ(far->attachedRigidbody(), nullptr);
}

// Contact lines read listener:event:other(tag of other).
TEST_F(Rigidbodies, SolidContactsReportEnterOnceAndExitWhenApart) {
  LoadWith(std::string(kGround) + R"(,
    {"name": "Box", "tag": "Box", "transform": {"position": [0, 1.5, 0]}, "components": [
      {"type": "Rigidbody", "mass": 2}, {"type": "BoxCollider"}, {"type": "ContactRecorder"}]})");
  // The shared ground text has no recorder, so one is added here to hear the ground's side.
  Obj("Ground").AddComponent<test::ContactRecorder>();
  // It lands and then rests for two seconds: one enter on each side, no flicker.
  EXPECT_EQ(HeardDuring(150),
            (Heard{"Ground:CollisionEnter:Box(Box)", "Box:CollisionEnter:Ground(Ground)"}));
  // Lifting the box clear of the slab must end the contact within a single step.
  Obj("Box").transform().SetPosition({0, 3, 0});
  EXPECT_EQ(HeardDuring(1),
            (Heard{"Ground:CollisionExit:Box(Box)", "Box:CollisionExit:Ground(Ground)"}));
}

// Left hangs directly over the post, with 1.35 - 1 = 0.35 m between them, a fall of about 0.27 s
// or 14 steps. The post must hear the child that touched, and the rigidbody's own object hears the
// contact as well.
TEST_F(Rigidbodies, ACompoundBodyReportsTheChildColliderThatTouched) {
  LoadWith(R"({"name": "Post", "tag": "Post", "transform": {"position": [-1, 0, 0]}, "components": [
      {"type": "BoxCollider", "size": [0.5, 2, 0.5]}, {"type": "ContactRecorder"}]},
    {"name": "Bar", "transform": {"position": [0, 1.6, 0]}, "components": [
      {"type": "Rigidbody"}, {"type": "ContactRecorder"}],
     "children": [
      {"name": "Left", "tag": "Bar", "transform": {"position": [-1, 0, 0]}, "components": [
        {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "ContactRecorder"}]},
      {"name": "Right", "tag": "Bar", "transform": {"position": [1, 0, 0]}, "components": [
        {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "ContactRecorder"}]}]})");
  Heard heard = HeardDuring(20);
  // Later contacts may follow as the bar tips, so only the first three lines are compared. This
  // check must come before resize, which would pad a shorter list with empty strings.
  ASSERT_GE(heard.size(), 3u);
  heard.resize(3);
  EXPECT_EQ(heard, (Heard{"Post:CollisionEnter:Left(Bar)", "Left:CollisionEnter:Post(Post)",
                          "Bar:CollisionEnter:Post(Post)"}));
}

// The sphere reaches in to 1.8 - 0.5 = 1.3, just outside the zone's edge at 1. Doubling the x
// scale moves that edge to 2, and no body has to move for the enter to be reported.
TEST_F(Rigidbodies, RescaledTriggerGrowsWithItsObject) {
  LoadWith(R"({"name": "Zone", "tag": "Zone", "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "ContactRecorder"}]},
    {"name": "Mover", "tag": "Mover", "transform": {"position": [1.8, 0, 0]}, "components": [
      {"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.5}]})");
  EXPECT_EQ(HeardDuring(2), Heard{});
  Obj("Zone").transform().SetLocalScale({2, 1, 1});
  EXPECT_EQ(HeardDuring(1), Heard{"Zone:TriggerEnter:Mover(Mover)"});
}

TEST_F(Rigidbodies, MeshColliderCarriesBodiesAndStaysStatic) {
  // Created before the scene loads, so it catches messages from the load as well as from the
  // steps.
  LogCapture log;
  LoadWith(R"({"name": "Road", "components": [{"type": "MeshCollider",
      "vertices": [[-10, 0, -10], [10, 0, -10], [10, 0, 10], [-10, 0, 10]],
      "triangles": [0, 2, 1, 0, 3, 2]}]},
    {"name": "Box", "transform": {"position": [1, 2, 1]}, "components": [
      {"type": "Rigidbody"}, {"type": "BoxCollider"}]},
    {"name": "Stone", "transform": {"position": [5, 2, 5]}, "components": [
      {"type": "Rigidbody"}, {"type": "MeshCollider",
       "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]}]},
    {"name": "Broken", "components": [{"type": "MeshCollider",
      "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 7]}]})");
  // In two seconds the box lands on the mesh, while the stone, with nothing to hold it up, drops
  // nearly 20 m.
  PhysicsSteps(100);
  EXPECT_NEAR(Pos("Box").y, 0.5f, 0.02f);
  EXPECT_TRUE(
      log.Contains("MeshCollider on \"Stone\" cannot move with the rigidbody on \"Stone\""));
  EXPECT_TRUE(
      log.Contains("MeshCollider on \"Broken\": triangle 0 refers to a vertex outside 0..2"));
  // The stone has no collider left and falls through the road.
  EXPECT_LT(Pos("Stone").y, -5.0f);

  // Triangles that are not triples are a content error.
  try {
    // An index out of range, as in Broken, is only logged and the scene still loads; an index
    // count that is not a multiple of three stops the load with an exception.
    LoadWith(R"({"name": "Road", "components": [{"type": "MeshCollider",
      "vertices": [[0, 0, 0], [1, 0, 0]], "triangles": [0, 1]}]})");
    ADD_FAILURE() << "loaded";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("field \"triangles\" expects index triples"),
              std::string::npos)
        << e.what();
  }
}

TEST_F(Rigidbodies, TheWorldLetsGoOfEverythingThatLeaves) {
  LoadWith(std::string(kGround) + R"(,
    {"name": "Car", "template": "Car"},
    {"name": "Box", "transform": {"position": [5, 0.5, 0]}, "components": [
      {"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
  PhysicsSteps(5);
  PhysicsWorld& world = scene().System<PhysicsWorld>();
  EXPECT_EQ(world.rigidbodyCount(), 2);
  EXPECT_EQ(world.colliderCount(), 6);  // ground, box, the car's two body boxes and two markers
  // Both ways of leaving are tried together, deactivation and destruction. Only the ground's
  // collider may remain.
  Obj("Car").SetActive(false);
  scene().Destroy(Obj("Box"));
  PhysicsSteps(5);
  EXPECT_EQ(world.rigidbodyCount(), 0);
  EXPECT_EQ(world.colliderCount(), 1);
  // Reactivation must bring back the car's one rigidbody and four colliders, which with the ground
  // makes five.
  Obj("Car").SetActive(true);
  PhysicsSteps(5);
  EXPECT_EQ(world.rigidbodyCount(), 1);
  EXPECT_EQ(world.colliderCount(), 5);
}

}  // namespace
}  // namespace pl
