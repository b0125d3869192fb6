#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "VehicleFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"

namespace pl {
namespace {

using test::VehicleTest;

// What each template is stated to do (docs/physics.md); the test measures and holds it to this.
struct Stated {
  const char* name;
  float topMin, topMax;  // km/h, full throttle on the flat
  float to30;            // s, 0 to 30 km/h at most; 0: its top speed is below 30
  float brakeFrom30;     // m, full brake from 30 km/h to a standstill, at most
};
constexpr Stated kStated[] = {
    {"Car", 135, 148, 2.4f, 4.6f},
    {"Forklift", 16, 20, 0, 9.0f},
    {"Bus", 80, 90, 5.2f, 6.3f},
    {"Truck", 84, 94, 5.3f, 6.3f},
};

TEST_F(VehicleTest, TemplatesMeetTheirStatedPerformance) {
  for (const Stated& s : kStated) {
    SCOPED_TRACE(s.name);
    LoadVehicle(s.name);
    vehicle->SetThrottle(1);
    const int to30 = StepsToReach(30, 1500);
    int steps = to30 < 0 ? 1500 : to30;
    // Top speed: a minute of full throttle from the start.
    PhysicsSteps(3000 - steps);
    const float top = vehicle->speed();
    EXPECT_GE(top, s.topMin);
    EXPECT_LE(top, s.topMax);
    if (s.to30 > 0) {
      ASSERT_GT(to30, 0);
      EXPECT_LE(to30 * kStep, s.to30);
    } else {
      EXPECT_EQ(to30, -1) << "a slow vehicle should not reach 30 km/h";
    }

    // Braking from 30 km/h: driven up to it where the vehicle can, launched at it otherwise.
    LoadVehicle(s.name);
    if (s.to30 > 0) {
      vehicle->SetThrottle(1);
      ASSERT_GT(StepsToReach(30, 1500), 0);
      vehicle->SetThrottle(0);
    } else {
      body->SetVelocity(Obj("Vehicle").transform().forward() * (30 / 3.6f));
    }
    const float from = vehicle->speed();
    const Vec3 start = Position();
    vehicle->SetBrake(1);
    ASSERT_GT(StepsToSlowTo(0.3f, 500), 0);
    const float distance = glm::length(Position() - start);
    EXPECT_LE(distance, s.brakeFrom30);
    char to30Text[32] = "never";
    if (to30 > 0) std::snprintf(to30Text, sizeof to30Text, "%.2f s", to30 * kStep);
    std::printf("[ MEASURED ] %-8s top %.1f km/h, 0-30 km/h %s, braking from %.1f km/h %.2f m\n",
                s.name, top, to30Text, from, distance);
  }
}

// Each class turns as it should: the rear-steered forklift in the tightest circle, the long bus
// and lorry in far wider ones than the car, to the left as to the right.
TEST_F(VehicleTest, EachClassHasItsTurningCircle) {
  struct Case {
    const char* name;
    float minDiameter, maxDiameter;  // m, kerb to kerb
  } cases[] = {{"Forklift", 3, 4.6f}, {"Car", 9, 11}, {"Bus", 19, 23}, {"Truck", 15, 19}};
  float measured[4] = {};
  for (int i = 0; i < 4; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    LoadVehicle(c.name);
    measured[i] = TurningCircle(1);
    EXPECT_GE(measured[i], c.minDiameter);
    EXPECT_LE(measured[i], c.maxDiameter);
    LoadVehicle(c.name);
    EXPECT_NEAR(TurningCircle(-1), measured[i], 0.3f) << "turning left";
    std::printf("[ MEASURED ] %-8s turning circle %.2f m\n", c.name, measured[i]);
  }
  EXPECT_LT(measured[0], measured[1]);
  EXPECT_LT(measured[1], measured[2]);
  EXPECT_LT(measured[1], measured[3]);
}

TEST_F(VehicleTest, BrakingComesToARealStandstillWithoutCreep) {
  for (const Stated& s : kStated) {
    SCOPED_TRACE(s.name);
    LoadVehicle(s.name);
    vehicle->SetThrottle(1);
    ASSERT_GT(StepsToReach(std::min(25.0f, s.topMin - 2), 1500), 0);
    vehicle->SetThrottle(0);
    vehicle->SetBrake(1);
    ASSERT_GT(StepsToSlowTo(0.3f, 500), 0);
    // Held on the brake for ten seconds: it stays at a standstill and does not move.
    const Vec3 stopped = Position();
    float fastest = 0;
    for (int i = 0; i < 500; ++i) {
      PhysicsSteps();
      fastest = std::max(fastest, vehicle->speed());
    }
    EXPECT_LE(fastest, 0.3f);
    EXPECT_LT(glm::length(Position() - stopped), 0.02f);
    // Brake released, nothing pressed: still no creep.
    vehicle->SetBrake(0);
    const Vec3 released = Position();
    for (int i = 0; i < 500; ++i) {
      PhysicsSteps();
      fastest = std::max(fastest, vehicle->speed());
    }
    EXPECT_LE(fastest, 0.3f);
    EXPECT_LT(glm::length(Position() - released), 0.02f);
  }
}

TEST_F(VehicleTest, FreezeAllStopsItDeadAndReleasingLetsItGo) {
  LoadVehicle("Car");
  vehicle->SetThrottle(1);
  ASSERT_GT(StepsToReach(40, 1000), 0);
  body->SetConstraints(RigidbodyConstraints::FreezeAll);
  PhysicsSteps();
  const Vec3 frozen = Position();
  EXPECT_LT(vehicle->speed(), 0.01f);
  PhysicsSteps(100);  // the throttle is still held
  EXPECT_EQ(Position(), frozen);
  EXPECT_EQ(vehicle->speed(), 0.0f);
  EXPECT_EQ(vehicle->engineSpeed01(), 0.0f);
  body->SetConstraints(RigidbodyConstraints::None);
  PhysicsSteps(100);
  EXPECT_GT(vehicle->speed(), 15.0f);
  EXPECT_GT(Position().z, frozen.z + 2);
}

TEST_F(VehicleTest, KinematicSwitchHoldsItWhereItIsPlacedThenDrivesOn) {
  LoadVehicle("Car");
  body->SetKinematic(true);
  // Placed by hand each step, as a rewind does: it follows exactly, in the air, wheels idle.
  for (int i = 0; i < 50; ++i) {
    Obj("Vehicle").transform().SetPosition({0, 2, 10 - i * 0.1f});
    PhysicsSteps();
    ASSERT_EQ(Position(), Vec3(0, 2, 10 - i * 0.1f));
  }
  EXPECT_FALSE(vehicle->frontLeftWheel()->isGrounded());
  body->SetKinematic(false);
  EXPECT_EQ(body->velocity(), Vec3(0));
  PhysicsSteps(200);
  EXPECT_TRUE(vehicle->frontLeftWheel()->isGrounded());
  EXPECT_LT(vehicle->speed(), 0.3f);
  EXPECT_NEAR(Position().y, 0.0f, 0.02f);
  EXPECT_NEAR(Position().z, 5.1f, 0.05f);
  vehicle->SetThrottle(1);
  EXPECT_GT(StepsToReach(20, 300), 0);
}

TEST_F(VehicleTest, SteeringRightTurnsRightAndTheWheelsReportIt) {
  struct Case {
    const char* name;
    float frontLeftSign;  // the sign of the front-left wheel's angle while steering right
    float rearLeftSign;
  } cases[] = {{"Car", 1, 0}, {"Forklift", 0, -1}, {"Bus", 1, 0}, {"Truck", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadVehicle(c.name, R"(, {"name": "Probe", "transform": {"position": [0, 0, 0]}})");
    vehicle->SetThrottle(0.4f);
    vehicle->SetSteer(1);
    PhysicsSteps(25);
    WheelCollider* fl = vehicle->frontLeftWheel();
    ASSERT_NE(fl, nullptr);
    EXPECT_EQ(fl->gameObject().name(), "Wheel FL");
    WheelCollider* rl = Obj("Vehicle/Wheel RL").GetComponent<WheelCollider>();
    EXPECT_GT(vehicle->steerAngle(), 10.0f);
    EXPECT_EQ(fl->steerAngle() > 1 ? 1.f : fl->steerAngle() < -1 ? -1.f : 0.f, c.frontLeftSign);
    EXPECT_EQ(rl->steerAngle() > 1 ? 1.f : rl->steerAngle() < -1 ? -1.f : 0.f, c.rearLeftSign);
    PhysicsSteps(150);
    // Heading grows clockwise seen from above: a right turn.
    const float heading = Heading();
    EXPECT_GT(heading, 10.0f);
    EXPECT_LT(heading, 180.0f);
    EXPECT_GT(Obj("Vehicle").transform().TransformPoint({0, 0, 2}).x, 0.5f);
  }
}

TEST_F(VehicleTest, AVisualObjectFollowsItsWheel) {
  Load(R"({"objects": [
    {"name": "Road", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
    {"name": "Vehicle", "template": "Car",
     "children": [{"name": "Tyre FL"}],
     "overrides": [{"object": "Wheel FL", "component": "WheelCollider",
                    "values": {"visual": "/Vehicle/Tyre FL"}}]}
  ]})");
  vehicle = Obj("Vehicle").GetComponent<VehicleController>();
  vehicle->SetThrottle(0.5f);
  PhysicsSteps(100);
  WheelCollider* fl = vehicle->frontLeftWheel();
  const Transform& tyre = Obj("Vehicle/Tyre FL").transform();
  EXPECT_LT(glm::length(tyre.position() - fl->worldPosition()), 1e-4f);
  EXPECT_NEAR(tyre.position().y, fl->radius, 0.02f);  // the tyre sits on the road
  EXPECT_GT(fl->rpm(), 50.0f);
  EXPECT_TRUE(fl->isGrounded());
}

TEST_F(VehicleTest, ReverseGearDrivesBackwardsWithAPositiveSpeed) {
  LoadVehicle("Car");
  vehicle->SetGear(VehicleGear::Reverse);
  vehicle->SetThrottle(1);
  PhysicsSteps(500);
  EXPECT_LT(vehicle->forwardSpeed(), -15.0f);
  EXPECT_GT(vehicle->speed(), 15.0f);
  EXPECT_LE(vehicle->speed(), vehicle->maxReverseSpeed);
  EXPECT_LT(Position().z, -20.0f);
  EXPECT_EQ(vehicle->engineGear(), -1);
}

TEST_F(VehicleTest, EngineSpeedRisesThroughTheGearsAndIdlesAtRest) {
  LoadVehicle("Car");
  PhysicsSteps(50);
  EXPECT_EQ(vehicle->engineSpeed01(), 0.0f);
  vehicle->SetThrottle(1);
  int gear = vehicle->engineGear();
  int shifts = 0;
  float last = 0;
  for (int i = 0; i < 1500; ++i) {
    PhysicsSteps();
    const float revs = vehicle->engineSpeed01();
    ASSERT_GE(revs, 0.0f);
    ASSERT_LE(revs, 1.0f);
    if (vehicle->engineGear() != gear) {
      // Up one gear at a time, and the revs fall as it shifts.
      EXPECT_EQ(vehicle->engineGear(), gear + 1);
      EXPECT_LT(revs, last);
      gear = vehicle->engineGear();
      ++shifts;
    }
    last = revs;
  }
  EXPECT_EQ(gear, vehicle->gearCount);
  EXPECT_EQ(shifts, vehicle->gearCount - 1);
  EXPECT_GT(vehicle->engineSpeed01(), 0.8f);  // near the top of the last gear
  vehicle->SetThrottle(0);
  vehicle->SetBrake(1);
  PhysicsSteps(500);
  EXPECT_EQ(vehicle->engineSpeed01(), 0.0f);
  EXPECT_EQ(vehicle->engineGear(), 1);
}

TEST_F(VehicleTest, TheEngineSoundFollowsTheEngineAndItsVolumeLimit) {
  Load(R"({"objects": [
    {"name": "Road", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [200, 1, 400]}]},
    {"name": "Vehicle", "template": "Car", "children": [{"name": "Engine", "components": [
      {"type": "AudioSource"}, {"type": "EngineSound"}]}]}
  ]})");
  vehicle = Obj("Vehicle").GetComponent<VehicleController>();
  AudioSource* sound = Obj("Vehicle/Engine").GetComponent<AudioSource>();
  PhysicsSteps(20);
  const float idlePitch = sound->pitch();
  vehicle->SetThrottle(1);
  PhysicsSteps(100);
  EXPECT_GT(sound->pitch(), idlePitch + 0.3f);
  EXPECT_TRUE(sound->isPlaying());
  vehicle->maxEngineSoundVolume = 0.2f;
  PhysicsSteps();
  EXPECT_LE(sound->volume(), 0.2f);
  vehicle->maxEngineSoundVolume = 0;
  PhysicsSteps();
  EXPECT_EQ(sound->volume(), 0.0f);
}

// Where steering comes from: the game's setter always counts, the steering source of
// VehicleInputSettings adds its device, the keyboard (Input's axis) counts while useKeyboard.
TEST_F(VehicleTest, SteeringSourcesCombine) {
  struct Case {
    const char* name;
    bool wheelFlag, tiltFlag, useKeyboard;
    float setter, wheel, tilt, keyboard;
    float expected;  // share of the steering limit
  } cases[] = {
      {"buttons: the setter steers", false, false, true, 1, 0, 0, 0, 1},
      {"buttons: the on-screen wheel is ignored", false, false, true, 0, 1, 0, 0, 0},
      {"buttons: tilt is ignored", false, false, true, 0, 0, 1, 0, 0},
      {"wheel: the on-screen wheel steers", true, false, true, 0, -1, 0, 0, -1},
      {"tilt: the device tilt steers", false, true, true, 0, 0, 0.5f, 0, 0.5f},
      {"wheel and tilt on: the wheel wins", true, true, true, 0, 0, 1, 0, 0},
      {"the keyboard always steers too", true, false, true, 0, 0.2f, 0, -1, -1},
      {"unless the vehicle ignores it", false, false, false, 0, 0, 0, -1, 0},
      {"the strongest input wins", false, true, true, 0.3f, 0, -0.6f, 0.1f, -0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadVehicle("Car");
    VehicleInputSettings::SetUseSteeringWheel(c.wheelFlag);
    VehicleInputSettings::SetUseTilt(c.tiltFlag);
    VehicleInputSettings::SetWheelSteer(c.wheel);
    Input::SetTilt(c.tilt);
    Input::SetAxis(Axis::Steer, c.keyboard);
    vehicle->useKeyboard = c.useKeyboard;
    vehicle->SetSteer(c.setter);
    PhysicsSteps(50);
    EXPECT_NEAR(vehicle->steerAngle(), c.expected * vehicle->maxSteerAngle, 0.5f);
    Input::Reset();
    VehicleInputSettings::Reset();
  }
}

TEST_F(VehicleTest, KeyboardDrivesAndRTogglesReverse) {
  LoadVehicle("Car");
  Input::SetAxis(Axis::Throttle, 1);
  PhysicsSteps(100);
  EXPECT_GT(vehicle->forwardSpeed(), 20.0f);
  Input::SetAxis(Axis::Throttle, 0);
  Input::SetAxis(Axis::Brake, 1);
  PhysicsSteps(150);
  EXPECT_LT(vehicle->speed(), 0.3f);
  Input::SetAxis(Axis::Brake, 0);

  Input::BeginFrame();
  Input::OnKey(Key::R, true);
  PhysicsSteps();
  Input::BeginFrame();
  Input::OnKey(Key::R, false);
  EXPECT_EQ(vehicle->gear(), VehicleGear::Reverse);
  Input::SetAxis(Axis::Throttle, 1);
  PhysicsSteps(100);
  EXPECT_LT(vehicle->forwardSpeed(), -5.0f);
}

TEST_F(VehicleTest, WithoutARigidbodyItSaysSo) {
  LogCapture log;
  Load(R"({"objects": [{"name": "Cart", "components": [{"type": "VehicleController"}],
    "children": [{"name": "Wheel", "components": [{"type": "WheelCollider"}]}]}]})");
  PhysicsSteps(3);
  EXPECT_EQ(log.Count("VehicleController on \"Cart\" needs a Rigidbody on the same object"), 1u);
  EXPECT_EQ(Obj("Cart").GetComponent<VehicleController>()->speed(), 0.0f);
}

// The same inputs give the same poses to the bit: a drive with a turn, a crash into a crate and
// a trigger zone, run twice from a fresh scene.
TEST_F(VehicleTest, SameInputsGiveTheSamePosesToTheBit) {
  auto run = [&] {
    LoadVehicle("Car", R"(,
      {"name": "Zone", "transform": {"position": [10, 0.5, 22]}, "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [6, 1, 6]}, {"type": "ContactRecorder"}]},
      {"name": "Crate", "tag": "Crate", "transform": {"position": [33, 0.5, 41]}, "components": [
        {"type": "Rigidbody", "mass": 50}, {"type": "BoxCollider"}, {"type": "ContactRecorder"}]})");
    std::vector<float> poses;
    test::g_contacts.clear();
    for (int i = 0; i < 600; ++i) {
      vehicle->SetThrottle(i < 300 ? 1.0f : 0.2f);
      vehicle->SetSteer(i > 100 && i < 160 ? 0.4f : 0.0f);
      vehicle->SetBrake(i > 450 ? 1.0f : 0.0f);
      PhysicsSteps();
      for (const char* path : {"Vehicle", "Crate"}) {
        const Transform& t = Obj(path).transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
      }
      const Vec3& w = vehicle->frontLeftWheel()->worldPosition();
      poses.insert(poses.end(), {w.x, w.y, w.z});
    }
    return std::make_pair(poses, test::g_contacts);
  };
  auto [first, heardFirst] = run();
  auto [second, heardSecond] = run();
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  EXPECT_EQ(heardFirst, heardSecond);
  // The run did what it says: it went through the zone and met the crate.
  EXPECT_NE(std::find(heardFirst.begin(), heardFirst.end(), "Zone:TriggerEnter:Body(Player)"),
            heardFirst.end());
  EXPECT_NE(std::find(heardFirst.begin(), heardFirst.end(), "Crate:CollisionEnter:Body(Player)"),
            heardFirst.end());
}

}  // namespace
}  // namespace pl
