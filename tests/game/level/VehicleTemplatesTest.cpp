// The four prepared vehicles of the driving scene as their templates build them: what the
// scene expects on each, tyres that sit on the road and turn and steer with their wheels, and
// a crash and rewind run through the vehicle's own supervisor, recorder and engine sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleController.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/cameras/SmoothFollowCameraConfig.h"
#include "game/core/EventManager.h"
#include "game/level/CarManager.h"
#include "game/level/RewindManager.h"
#include "support/EventRecorder.h"
#include "support/World.h"

namespace pl {
namespace {

struct Template {
  const char* name;
  float front;  // m ahead of the root where the vehicle ends
};
constexpr Template kTemplates[] = {
    {"Car", 2.05f}, {"Forklift", 2.0f}, {"Bus", 6.05f}, {"Truck", 4.2f}};

class VehicleTemplates : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    SceneManager::SetContentRoots({std::string(PARKLINE_SOURCE_DIR) + "/content"});
    AudioDevice::OpenNull();
    Input::Reset();
  }
  void TearDown() override {
    World::TearDown();
    SceneManager::SetContentRoots({});
    Input::Reset();
  }

  // The vehicle on a flat road with `extra` objects; the root is named "Vehicle".
  void LoadVehicle(const char* name, const std::string& extra = "") {
    Load(std::string(R"({"objects": [
      {"name": "GameManager", "components": [{"type": "StaticHelper"}]},
      {"name": "Road", "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "BoxCollider", "size": [60, 1, 200]}]},
      {"name": "Vehicle", "template": ")") +
             name + "\"}" + extra + "]}",
         "Game");
  }
  SceneObject& Vehicle() { return Obj("Vehicle"); }
  VehicleController& Car() { return *Vehicle().GetComponent<VehicleController>(); }
  std::vector<WheelCollider*> Wheels() {
    std::vector<WheelCollider*> wheels;
    Vehicle().GetComponentsInChildren(wheels);
    return wheels;
  }
};

bool IsUnder(const SceneObject* o, const SceneObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// Degrees between two directions.
float AngleBetween(Vec3 a, Vec3 b) {
  return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)) *
         180.0f / 3.14159265f;
}

TEST_F(VehicleTemplates, EachCarriesWhatTheDrivingSceneExpects) {
  for (const Template& t : kTemplates) {
    SCOPED_TRACE(t.name);
    LoadVehicle(t.name);
    auto* manager = Vehicle().GetComponent<CarManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->_car.get(), &Car());
    EXPECT_EQ(manager->intervalLimit, 60);
    EXPECT_EQ(manager->minusPoints, -40);
    EXPECT_EQ(manager->minusPointsSeatBelt, -10);
    for (int axis = 0; axis < 3; ++axis) EXPECT_GT(manager->ParkingSize()[axis], 0.0f);
    EXPECT_NE(Vehicle().GetComponent<RewindManager>(), nullptr);
    auto* follow = Vehicle().GetComponent<SmoothFollowCameraConfig>();
    ASSERT_NE(follow, nullptr);
    EXPECT_GT(follow->distance.y, 0.0f) << "the follow camera rides above";
    EXPECT_LT(follow->distance.z, -t.front) << "and behind the whole vehicle";

    // Every solid collider is the body's, so the looks add nothing a crash could count.
    std::vector<Collider*> colliders;
    Vehicle().GetComponentsInChildren(colliders);
    for (Collider* c : colliders) {
      if (!c->isTrigger()) {
        EXPECT_EQ(c->gameObject().tag(), "Player") << c->gameObject().Path();
      }
    }
    // One blob shadow for the vehicle.
    std::vector<MeshRenderer*> renderers;
    Vehicle().GetComponentsInChildren(renderers);
    int casters = 0;
    for (MeshRenderer* r : renderers) casters += r->castShadow;
    EXPECT_EQ(casters, 1);
    // The engine sound, quiet when the run stops the car.
    std::vector<AudioSource*> sounds;
    Vehicle().GetComponentsInChildren(sounds);
    ASSERT_EQ(sounds.size(), 1u);
    Step(5);
    EXPECT_TRUE(sounds[0]->isPlaying());
    EXPECT_GT(sounds[0]->volume(), 0.0f);
    EXPECT_LE(sounds[0]->volume(), CarManager::kEngineVolume);
    manager->StopCar();
    Step();
    EXPECT_EQ(sounds[0]->volume(), 0.0f);
  }
}

TEST_F(VehicleTemplates, TyresSitOnTheRoadAndTurnAndSteerWithTheirWheels) {
  for (const Template& t : kTemplates) {
    SCOPED_TRACE(t.name);
    LoadVehicle(t.name);
    std::vector<WheelCollider*> wheels = Wheels();
    ASSERT_EQ(wheels.size(), 4u);
    std::set<SceneObject*> tyres;
    std::vector<Vec3> placed;
    for (WheelCollider* w : wheels) {
      SceneObject* tyre = w->visual.get();
      ASSERT_NE(tyre, nullptr) << w->gameObject().name();
      EXPECT_TRUE(IsUnder(tyre, &w->gameObject())) << "each wheel turns its own tyre";
      tyres.insert(tyre);
      placed.push_back(tyre->transform().position());
    }
    EXPECT_EQ(tyres.size(), 4u);

    StepSeconds(1);  // settled on the springs
    for (size_t i = 0; i < wheels.size(); ++i) {
      SCOPED_TRACE(wheels[i]->gameObject().name());
      // Where the file puts the tyre (as the garage shows it) is where it rests on the road.
      EXPECT_LT(glm::distance(placed[i], wheels[i]->visual->transform().position()), 0.03f);
      // The round part lies along the axle, as large as the wheel, touching the road.
      std::vector<MeshRenderer*> parts;
      wheels[i]->visual->GetComponentsInChildren(parts);
      float tread = 0;
      for (MeshRenderer* r : parts) {
        if (r->shape.shape != MeshShape::Wheel) continue;
        const float axle = AngleBetween(r->transform().right(), Vehicle().transform().right());
        EXPECT_LT(std::min(axle, 180 - axle), 0.5f);
        tread = std::max(tread, r->shape.radius);
      }
      EXPECT_FLOAT_EQ(tread, wheels[i]->radius);
      EXPECT_NEAR(wheels[i]->visual->transform().position().y - tread, 0.0f, 0.03f);
    }

    Car().SetThrottle(0.5f);
    Car().SetSteer(1);
    Step(120);
    int steered = 0;
    for (WheelCollider* w : wheels) {
      SCOPED_TRACE(w->gameObject().name());
      const Transform& tyre = w->visual->transform();
      EXPECT_LT(glm::distance(tyre.position(), w->worldPosition()), 1e-3f);
      // Its axle turns away from the chassis's by the wheel's steer angle.
      EXPECT_NEAR(AngleBetween(tyre.right(), Vehicle().transform().right()),
                  std::abs(w->steerAngle()), 0.5f);
      steered += std::abs(w->steerAngle()) > 10;
      // (The forklift's inner front wheel, close to the point it turns about, rolls slowest.)
      EXPECT_GT(std::abs(w->rpm()), 3.0f) << "and it rolls";
    }
    EXPECT_EQ(steered, 2);
  }
}

TEST_F(VehicleTemplates, ACrashStopsTheVehicleAndARewindTakesItBackToWhereItSetOff) {
  for (const Template& t : kTemplates) {
    SCOPED_TRACE(t.name);
    LoadVehicle(t.name, R"(, {"name": "Wall", "transform": {"position": [0, 1, )" +
                            std::to_string(t.front + 8) + R"(]},
       "components": [{"type": "BoxCollider", "size": [8, 2, 0.5]}]})");
    StepSeconds(1);
    test::EventRecorder bus{"RestartByCollision", "StartRewind", "StopRewind"};
    const Vec3 start = Vehicle().transform().position();
    EventManager::Trigger("CarMoved");
    Car().SetThrottle(1);
    int frames = 0;
    for (; frames < 600 && bus.heard.empty(); ++frames) Step();
    ASSERT_EQ(bus.heard, test::Heard{"RestartByCollision"});
    ASSERT_LT(frames, 290) << "the recording (5 s) must still hold the start";
    CarManager& manager = *Vehicle().GetComponent<CarManager>();
    EXPECT_TRUE(manager.frozen());
    EXPECT_EQ(Car().maxEngineSoundVolume, 0.0f);
    const Vec3 crashed = Vehicle().transform().position();
    EXPECT_GT(crashed.z, start.z + 7);

    Car().SetThrottle(0);
    EventManager::Trigger("Rewind");
    for (int i = 0; i < 400 && bus.Count("StopRewind") == 0; ++i) Step();
    EXPECT_EQ(bus.heard, (test::Heard{"RestartByCollision", "StartRewind", "StopRewind"}));
    EXPECT_LT(glm::distance(Vehicle().transform().position(), start), 0.05f);
    EXPECT_FALSE(manager.frozen());
    EXPECT_EQ(Car().maxEngineSoundVolume, CarManager::kEngineVolume);
    // It drives again from there.
    Car().SetThrottle(1);
    Step(120);
    EXPECT_GT(Vehicle().transform().position().z, start.z + 1);
  }
}

// Letting go of the gas slows a vehicle down as a learner expects: engine braking, rolling
// resistance and drag take the car from 50 km/h under 30 within about six seconds, so a short
// burst of gas never carries it past the limit for long.
TEST_F(VehicleTemplates, ReleasingTheGasSlowsTheVehicleDown) {
  for (const Template& t : kTemplates) {
    SCOPED_TRACE(t.name);
    LoadVehicle(t.name, R"(, {"name": "Long Road", "transform": {"position": [0, -0.5, 600]},
        "components": [{"type": "BoxCollider", "size": [60, 1, 1000]}]})");
    const float start = std::min(50.0f, Car().maxSpeed * 0.8f);
    Car().SetThrottle(1);
    int frames = 0;
    for (; frames < 60 * 30 && Car().speed() < start; ++frames) Step();
    ASSERT_GE(Car().speed(), start) << "never reached the start speed";
    Car().SetThrottle(0);
    Step(6 * 60);
    EXPECT_LT(Car().speed(), start * 0.6f);
    EXPECT_GT(Car().speed(), 1.0f) << "coasting, not braking to a stop";
  }
}

}  // namespace
}  // namespace pl
