// The autopilot keeping one road rule at a time, each on its own small course
// (tests/content/autopilot/courses) in the real driving scene with the real car: a red light
// waited out, a stop sign, a lower limit ahead, a slow car in the lane and a gate barrier. Each
// drive must end parked, booking exactly the rule's reward and no penalty.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "RunProbe.h"
#include "content/LessonScene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/VehicleController.h"
#include "engine/scene/SceneLoader.h"
#include "game/level/Autopilot.h"
#include "game/level/LessonList.h"
#include "game/level/VehicleSelection.h"
#include "game/rules/GateBarrier.h"
#include "game/rules/Semaphore.h"
#include "support/World.h"

namespace pl {
namespace {

using test::XpLog;

// What a drive looks like from outside, frame by frame.
struct Sample {
  float speed;  // km/h
  float front;  // m: z of the front of the car's body (every course runs along +z)
  float back;   // m: z of its rear
  float x;      // m: the car's middle across the road
  float halfWidth;
};

// Finds an object of the lesson by its path inside it.
using At = std::function<SceneObject&(const std::string&)>;
// Drives the lesson to its end, calling the function given each frame.
using Watch = std::function<void(std::function<void(const Sample&)>)>;

struct Case {
  const char* course;
  XpLog xp;                                           // everything the drive books, in order
  std::function<void(const At&, const Watch&)> rule;  // drives and checks the rule
};

// A course of the table and the vehicle that drives it (garage index: car, forklift, bus, lorry).
using CourseAndVehicle = std::tuple<int, int>;

class AutopilotRules : public test::World, public ::testing::WithParamInterface<CourseAndVehicle> {
 protected:
  void SetUp() override {
    World::SetUp();
    SceneManager::SetContentRoots({std::string(PARKLINE_SOURCE_DIR) + "/tests/content/autopilot",
                                   std::string(PARKLINE_SOURCE_DIR) + "/content"});
    SceneLoader::ClearTemplateCache();
    LessonList::Reload();
    Trace::StartCapture();
  }
  void TearDown() override {
    World::TearDown();
    SceneManager::SetContentRoots({});
    SceneLoader::ClearTemplateCache();
    LessonList::Reload();
    PreferencesStore::Install(nullptr);
  }
};

// The extent of a vehicle's solid body in its own space: m along z and half its width.
struct Body {
  float front = 0, back = 0, halfWidth = 0;
};
Body BodyOf(const SceneObject& vehicle) {
  std::vector<BoxCollider*> boxes;
  vehicle.GetComponentsInChildren<BoxCollider>(boxes, true);
  Body body;
  for (const BoxCollider* b : boxes) {
    if (b->isTrigger()) continue;
    const Vec3 c =
        vehicle.transform().InverseTransformPoint(b->transform().TransformPoint(b->center()));
    body.front = std::max(body.front, c.z + 0.5f * b->size().z);
    body.back = std::min(body.back, c.z - 0.5f * b->size().z);
    body.halfWidth = std::max(body.halfWidth, std::abs(c.x) + 0.5f * b->size().x);
  }
  return body;
}

const Case kCases[] = {
    {"RedLight",
     {{"+70XP FOR RESPECTING THE TRAFFIC LIGHTS", 70}},
     [](const At& at, const Watch& watch) {
       // The junction starts with the cross road's turn: the car's own light is red for 15 s.
       const Semaphore& light = *at("Rules/Junction 1/Light S/Head/Lamp").GetComponent<Semaphore>();
       const float line = at("Rules/Junction 1/Light S").transform().position().z;
       float waitedOnRed = 0;
       bool crossed = false;
       SemaphoreState crossedOn = SemaphoreState::Red;
       watch([&](const Sample& s) {
         if (s.speed <= 0.3f && light.GetState() == SemaphoreState::Red && s.front < line)
           waitedOnRed += 1.0f / 60;
         if (!crossed && s.front > line) {
           crossed = true;
           crossedOn = light.GetState();
         }
       });
       EXPECT_GT(waitedOnRed, 3) << "stood at the red light";
       EXPECT_EQ(crossedOn, SemaphoreState::Green) << "crossed the line on green";
     }},
    {"StopSign",
     {{"+100XP FOR STOPPING AT A STOP SIGN", 100}},
     [](const At&, const Watch& watch) { watch([](const Sample&) {}); }},
    {"LimitChange",
     {},
     [](const At& at, const Watch& watch) {
       const float sign = at("Rules/SpeedLimit30 1").transform().position().z;
       float topEarly = 0, atSign = -1, topAfter = 0;
       watch([&](const Sample& s) {
         if (s.front < sign - 25) topEarly = std::max(topEarly, s.speed);
         if (atSign < 0 && s.front >= sign) atSign = s.speed;
         if (s.front > sign) topAfter = std::max(topAfter, s.speed);
       });
       EXPECT_GT(topEarly, 16) << "drove at the course's pace before the sign";
       EXPECT_GE(atSign, 0);
       EXPECT_LE(atSign, 12) << "already down to the new limit at the sign";
       EXPECT_LE(topAfter, 12);
     }},
    {"TrafficAhead",
     {},
     [](const At& at, const Watch& watch) {
       SceneObject& slow = at("Rules/Slow Car/TrafficItem0");
       const float slowRear = BodyOf(slow).back;
       float closest = 1e9f, followed = 0;
       watch([&](const Sample& s) {
         if (std::abs(s.x - slow.transform().position().x) > 2.5f) return;
         const float gap = slow.transform().position().z + slowRear - s.front;
         if (gap < 0) return;
         closest = std::min(closest, gap);
         if (gap < 8) followed += 1.0f / 60;
       });
       EXPECT_GT(followed, 5) << "caught up with the slow car and stayed behind it";
       EXPECT_GE(closest, 1.0f) << "kept its distance";
     }},
    {"Barrier",
     {},
     [](const At& at, const Watch& watch) {
       const GateBarrier& barrier = *at("Rules/GateBarrier 1").GetComponent<GateBarrier>();
       const float arm = barrier.transform().position().z;
       bool crossed = false, waited = false;
       GateBarrierState crossedOn = GateBarrierState::Down;
       watch([&](const Sample& s) {
         if (s.speed <= 0.3f && s.front < arm && s.front > arm - 4) waited = true;
         if (!crossed && s.front > arm) {
           crossed = true;
           crossedOn = barrier._gateBarrierStateState;
         }
       });
       EXPECT_TRUE(waited) << "stood before the arm while it opened";
       EXPECT_EQ(crossedOn, GateBarrierState::Up) << "drove through only once it was open";
     }},
    {"CrossTraffic",
     {},
     [](const At& at, const Watch& watch) {
       // Cars cross the junction on its side road, from left to right in front of the car, with
       // no lights: the car gives way and keeps clear of every one of them.
       const std::vector<SceneObject*> crossing = at("Rules/Cross Traffic").children();
       ASSERT_FALSE(crossing.empty());
       const Body other = BodyOf(*crossing.front());  // along x, as they drive
       float closest = 1e9f;
       watch([&](const Sample& s) {
         for (const SceneObject* car : crossing) {
           const Vec3 p = car->transform().position();
           const float across = std::abs(p.x - s.x) - other.front - s.halfWidth;
           const float along =
               std::max(p.z - other.halfWidth - s.front, s.back - p.z - other.halfWidth);
           closest = std::min(closest, std::max(across, along));
         }
       });
       EXPECT_GT(closest, 0.5f) << "m between the car and the nearest crossing car";
     }},
};

TEST_P(AutopilotRules, KeepsTheRuleOfItsCourse) {
  const auto [index, vehicle] = GetParam();
  const Case& c = kCases[index];
  ASSERT_EQ(LessonList::All().at(static_cast<size_t>(index)).course, c.course);
  test::LoadLessonScene(index);
  SaveSystem::SetSelectedVehicle(vehicle);
  Step(2);
  const std::string level = "Levels/Lesson " + std::to_string(index + 1) + "/";
  scene().CreateObject("Autopilot").AddComponent<Autopilot>();
  SceneObject& car = VehicleSelection::instance()->GetActiveVehicle();
  const Body body = BodyOf(car);
  const auto& controller = *car.GetComponent<VehicleController>();

  test::EventRecorder bus{"RestartByCollision", "SuccessfulParking"};
  double seconds = 0;
  c.rule([&](const std::string& path) -> SceneObject& { return Obj(level + path); },
         [&](std::function<void(const Sample&)> each) {
           for (int f = 0; f < 90 * 60 && bus.heard.empty(); ++f) {
             Step();
             seconds += 1.0 / 60;
             each({controller.speed(), car.transform().TransformPoint(Vec3(0, 0, body.front)).z,
                   car.transform().TransformPoint(Vec3(0, 0, body.back)).z,
                   car.transform().position().x, body.halfWidth});
           }
         });
  EXPECT_EQ(bus.heard, (test::Heard{"SuccessfulParking"}))
      << c.course << ": phase " << scene().FindObjectOfType<Autopilot>()->phase() << " after "
      << seconds << " s";
  EXPECT_EQ(test::XpRecords(), c.xp) << c.course;
}

const char* const kVehicles[] = {"Car", "Forklift", "Bus", "Lorry"};

INSTANTIATE_TEST_SUITE_P(Courses, AutopilotRules,
                         ::testing::Combine(::testing::Range(0,
                                                             static_cast<int>(std::size(kCases))),
                                            ::testing::Range(0, 4)),
                         [](const auto& info) {
                           return std::string(kCases[std::get<0>(info.param)].course) +
                                  kVehicles[std::get<1>(info.param)];
                         });

}  // namespace
}  // namespace pl
