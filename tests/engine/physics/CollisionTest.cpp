#include <algorithm>
#include <cmath>

#include "VehicleFixture.h"
#include "engine/physics/PhysicsWorld.h"

namespace pl {
namespace {

using test::Heard;
using test::VehicleTest;

class Collisions : public VehicleTest {};

// The car creeps at walking pace into a cone 0.43 m ahead of its bumper. The report must come
// on the step the physics first has the two touching, not later.
TEST_F(Collisions, CarNosingIntoAConeReportsOnTheFirstContactStep) {
  LoadVehicle("Car", R"(,
    {"name": "Cone", "tag": "Cone", "transform": {"position": [0, 0.35, 2.55]}, "components": [
      {"type": "BoxCollider", "size": [0.3, 0.7, 0.3]}, {"type": "ContactRecorder"}]})");
  Obj("Vehicle").AddComponent<test::ContactRecorder>();
  Obj("Vehicle/Body").AddComponent<test::ContactRecorder>();
  const float coneFace = 2.4f;
  auto gap = [&] {
    return coneFace - Obj("Vehicle").transform().TransformPoint({0, 0.6f, 1.975f}).z;
  };
  ASSERT_GT(gap(), 0.4f);
  body->SetVelocity(Obj("Vehicle").transform().forward() * (5 / 3.6f));
  vehicle->SetThrottle(0.03f);
  int touching = -1, reported = -1;
  float gapAtReport = 0, speedAtReport = 0;
  for (int step = 0; step < 100 && reported < 0; ++step) {
    const float before = gap();  // the pose this step's contact search sees
    const float speed = vehicle->speed();
    if (touching < 0 && before <= 0) touching = step;
    Heard heard = HeardDuring(1);
    if (!heard.empty()) {
      reported = step;
      gapAtReport = before;
      speedAtReport = speed;
      EXPECT_EQ(heard, (Heard{"Body:CollisionEnter:Cone(Cone)", "Vehicle:CollisionEnter:Cone(Cone)",
                              "Cone:CollisionEnter:Body(Player)"}));
    }
  }
  ASSERT_GE(reported, 0) << "no collision reported";
  EXPECT_GT(speedAtReport, 3.0f);  // at walking pace when it touched
  if (touching >= 0) {
    EXPECT_LE(reported, touching) << "reported " << reported - touching << " steps after touching";
  }
  EXPECT_LE(gapAtReport, PhysicsWorld::kContactDistance);
}

// Thirty seconds of ordinary driving on a flat road piece (a mesh): hard acceleration, a slalom,
// full braking, reversing. Nothing of the vehicle may touch anything: wheels are rays.
TEST_F(Collisions, ThirtySecondsOfDrivingNeverTouchTheBody) {
  for (const char* name : {"Car", "Forklift", "Bus", "Truck"}) {
    SCOPED_TRACE(name);
    Load(std::string(R"({"objects": [
      {"name": "Road", "tag": "Road", "components": [{"type": "MeshCollider",
        "vertices": [[-100, 0, -200], [100, 0, -200], [100, 0, 1800], [-100, 0, 1800]],
        "triangles": [0, 2, 1, 0, 3, 2]}]},
      {"name": "Vehicle", "template": ")") +
         name + R"("}]})");
    vehicle = Obj("Vehicle").GetComponent<VehicleController>();
    for (const char* path :
         {"Road", "Vehicle", "Vehicle/Body", "Vehicle/Front Marker", "Vehicle/Rear Marker"})
      Obj(path).AddComponent<test::ContactRecorder>();
    test::g_contacts.clear();
    float lowestUp = 1;
    float fastest = 0;
    for (int i = 0; i < 1500; ++i) {
      const float t = i * kStep;
      vehicle->SetThrottle(t < 18 ? 1.0f : t >= 23 && t < 30 ? 0.8f : 0.0f);
      vehicle->SetSteer(t >= 6 && t < 18 ? (static_cast<int>(t) % 2 == 0 ? 0.6f : -0.6f) : 0.0f);
      vehicle->SetBrake(t >= 18 && t < 23 ? 1.0f : 0.0f);
      vehicle->SetGear(t >= 23 ? VehicleGear::Reverse : VehicleGear::Drive);
      PhysicsSteps();
      lowestUp = std::min(lowestUp, Obj("Vehicle").transform().up().y);
      fastest = std::max(fastest, vehicle->speed());
    }
    EXPECT_EQ(test::g_contacts, Heard{});
    EXPECT_GT(lowestUp, 0.95f) << "it should stay on its wheels";
    EXPECT_GT(fastest, 15.0f);
    EXPECT_EQ(scene().System<PhysicsWorld>().contactCount(), 0);
  }
}

}  // namespace
}  // namespace pl
