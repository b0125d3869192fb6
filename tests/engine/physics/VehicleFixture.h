// Fixture for the vehicle tests: a long flat road slab, one vehicle template on it, input reset
// before and after, and helpers that drive and measure in physics steps of 0.02 s.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ContactRecorder.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleController.h"
#include "engine/physics/VehicleInputSettings.h"
#include "engine/physics/WheelCollider.h"

namespace pl::test {

class VehicleTest : public PhysicsTest {
 protected:
  static constexpr float kStep = 0.02f;  // s

  void SetUp() override {
    PhysicsTest::SetUp();
    Input::Reset();
    VehicleInputSettings::Reset();
  }
  void TearDown() override {
    Input::Reset();
    VehicleInputSettings::Reset();
    PhysicsTest::TearDown();
  }

  // The road runs from z = -100 to z = 5900; `extra` adds scene objects. The templates carry
  // the game's car supervisor, which freezes the vehicle on any touch of its body (a hard
  // landing included); it is switched off here so the tests see the vehicle physics alone.
  VehicleController& LoadVehicle(const std::string& templateName, const std::string& extra = "") {
    Load(R"({"objects": [
      {"name": "Road", "tag": "Road", "transform": {"position": [0, -0.5, 2900]},
       "components": [{"type": "BoxCollider", "size": [200, 1, 6000]}]},
      {"name": "Vehicle", "template": ")" +
         templateName + R"(", "overrides": [
         {"object": "", "component": "CarManager", "values": {"enabled": false}}]})" +
         extra + "]}");
    vehicle = Obj("Vehicle").GetComponent<VehicleController>();
    body = Obj("Vehicle").GetComponent<Rigidbody>();
    PhysicsSteps(50);  // settle on the springs
    return *vehicle;
  }

  Vec3 Position() { return Obj("Vehicle").transform().position(); }
  float Heading() { return Obj("Vehicle").transform().eulerAngles().y; }  // degrees, 0..360

  // Physics steps until the speed reaches `kmh`; -1 when it has not after `limit` steps.
  int StepsToReach(float kmh, int limit) {
    for (int i = 1; i <= limit; ++i) {
      PhysicsSteps();
      if (vehicle->speed() >= kmh) return i;
    }
    return -1;
  }
  // Steps until the speed is at most `kmh`.
  int StepsToSlowTo(float kmh, int limit) {
    for (int i = 1; i <= limit; ++i) {
      PhysicsSteps();
      if (vehicle->speed() <= kmh) return i;
    }
    return -1;
  }

  // Kerb-to-kerb turning circle, m: on full lock at a walking pace, the diameter of the circle
  // the outermost wheel sweeps over one whole turn, once the vehicle has settled into it.
  // -1 when it has not turned all the way round within `limit` steps.
  float TurningCircle(float steer = 1, int limit = 20000) {
    auto step = [&] {
      vehicle->SetThrottle(vehicle->speed() < 6 ? 0.6f : 0.0f);
      PhysicsSteps();
    };
    vehicle->SetSteer(steer);
    for (int i = 0; i < 300; ++i) step();
    std::vector<WheelCollider*> wheels;
    Obj("Vehicle").GetComponentsInChildren<WheelCollider>(wheels);
    std::vector<Vec3> track, contacts;
    float turned = 0, last = Heading();
    for (int i = 0; i < limit && std::fabs(turned) < 360; ++i) {
      step();
      const float h = Heading();
      turned += std::remainder(h - last, 360.0f);
      last = h;
      track.push_back(Position());
      for (WheelCollider* w : wheels) contacts.push_back(w->worldPosition());
    }
    if (std::fabs(turned) < 360) return -1;
    Vec3 centre{0};
    for (const Vec3& p : track) centre += p;
    centre /= static_cast<float>(track.size());
    float reach = 0;
    for (const Vec3& c : contacts)
      reach = std::max(reach, glm::length(Vec2(c.x, c.z) - Vec2(centre.x, centre.z)));
    return 2 * reach;
  }

  VehicleController* vehicle = nullptr;
  Rigidbody* body = nullptr;
};

}  // namespace pl::test
