// The three career lessons as the driving scene plays them: each starts the car on its marker
// with a target time, numbers its checkpoints in driving order, keeps solid scenery off the line
// the car drives, carries its rule areas, and ends in a bay that takes the car only the way the
// lesson asks (nose first, or backed in). The car is put at each checkpoint in turn rather than
// driven, so a failure names the piece of the course at fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "LessonScene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/level/CheckpointManager.h"
#include "game/level/DurationParser.h"
#include "game/level/FinalCheckpoint.h"
#include "game/level/LevelController.h"
#include "game/level/ParkingZone.h"
#include "game/level/TriggerAction.h"
#include "game/rules/BlinkerArea.h"
#include "game/rules/Instruction.h"
#include "game/rules/WaitPoint.h"
#include "support/EventRecorder.h"
#include "support/World.h"

namespace pl {
namespace {

struct LessonCase {
  int level;         // zero-based, as the level list stores it
  const char* name;  // the level object under "Levels"
  bool arrows;       // arrow-style checkpoints
  bool reverse;      // the bay is entered backwards
  int waitPoints;    // checkpoints that are wait points
  std::set<BlinkerType> blinkers;
  std::set<InstructionType> instructions;
};

void PrintTo(const LessonCase& c, std::ostream* os) {
  *os << c.name;
}

const LessonCase kLessons[] = {
    {0, "Lesson 1", false, false, 0, {}, {InstructionType::ParkHere}},
    {1,
     "Lesson 2",
     true,
     true,
     0,
     {BlinkerType::LeftBlinker, BlinkerType::RightBlinker},
     {InstructionType::TurnLeft, InstructionType::TurnRight, InstructionType::ParkInReverse}},
    {2,
     "Lesson 3",
     false,
     false,
     1,
     {},
     {InstructionType::SlowDown, InstructionType::WaitToRefill, InstructionType::ParkHere}},
};

// Half the car's width (m) plus a margin: how far any solid must stay from the line through
// the checkpoints' middles.
constexpr float kClearance = 1.3f;

class Lesson : public test::World, public ::testing::WithParamInterface<LessonCase> {
 protected:
  void SetUp() override {
    World::SetUp();
    test::LoadLessonScene(GetParam().level);
    Step(2);
  }
  void TearDown() override {
    World::TearDown();
    PreferencesStore::Install(nullptr);
  }

  SceneObject& Level() { return Obj(std::string("Levels/") + GetParam().name); }
  SceneObject& Car() { return Obj("Vehicles/Car"); }
  CheckpointManager& Course() {
    std::vector<CheckpointManager*> found;
    Level().GetComponentsInChildren(found, true);
    if (found.size() != 1) throw std::runtime_error("expected one course in the lesson");
    return *found[0];
  }
  std::vector<SceneObject*> Checkpoints() {
    std::vector<SceneObject*> out;
    for (const auto& h : Course()._checkpoints) out.push_back(h.get());
    return out;
  }
  template <typename T>
  std::vector<T*> All() {
    std::vector<T*> out;
    Level().GetComponentsInChildren(out, true);
    return out;
  }

  // Stands the car still at a point of the road facing `heading`, and lets physics see it.
  void PutCar(Vec3 at, const Vec3& heading, int frames = 3) {
    at.y = 0.05f;
    const float yaw = std::atan2(heading.x, heading.z) * 180.0f / 3.14159265f;
    Car().transform().SetPositionAndRotation(at, math::Euler(0, yaw, 0));
    if (auto* body = Car().GetComponent<Rigidbody>()) body->SetVelocity(Vec3(0));
    Step(frames);
  }

  // The line the car drives: the start, each checkpoint's middle, the bay's middle.
  std::vector<Vec3> DrivingLine() {
    std::vector<Vec3> line{Level().transform().Find("StartPosition")->position()};
    for (SceneObject* c : Checkpoints()) line.push_back(c->transform().position());
    line.push_back(Course()._finalCheckpoint->transform().position());
    for (Vec3& p : line) p.y = 0;
    return line;
  }
};

TEST_P(Lesson, StartsTheCarOnItsMarkerWithATargetTimeAndPoints) {
  Transform* markerAt = Level().transform().Find("StartPosition");
  ASSERT_NE(markerAt, nullptr);
  SceneObject* marker = &markerAt->gameObject();
  ASSERT_NE(marker, nullptr);
  EXPECT_FALSE(marker->GetComponent<MeshRenderer>()->enabled()) << "the marker is hidden";
  const Vec3 start = marker->transform().position();
  const Vec3 car = Car().transform().position();
  EXPECT_NEAR(car.x, start.x, 0.2f);
  EXPECT_NEAR(car.z, start.z, 0.2f);
  const StaticHelper& run = *StaticHelper::instance();
  EXPECT_GE(run.targetTime, 45 * DurationParser::kTicksPerSecond);
  EXPECT_LE(run.targetTime, 3 * 60 * DurationParser::kTicksPerSecond) << "a short lesson";
  EXPECT_GT(run.levelPoints, 0);
}

TEST_P(Lesson, CheckpointsAreNumberedInDrivingOrderAndEndInTheBay) {
  const std::vector<SceneObject*> cps = Checkpoints();
  ASSERT_GE(cps.size(), 3u);
  int waitPoints = 0;
  for (size_t k = 0; k < cps.size(); ++k) {
    ASSERT_NE(cps[k], nullptr) << "entry " << k;
    EXPECT_EQ(cps[k]->name(), "Checkpoint " + std::to_string(k + 1));
    EXPECT_EQ(cps[k]->parent(), &Course().gameObject());
    const bool wait = cps[k]->GetComponent<WaitPoint>() != nullptr;
    waitPoints += wait;
    // A wait point moves on by its countdown; a passage trigger would skip the wait, and a
    // wait point at the end would have no trigger left to answer its countdown.
    EXPECT_EQ(cps[k]->GetComponent<TriggerAction>() == nullptr, wait) << cps[k]->name();
    if (wait) {
      EXPECT_LT(k + 1, cps.size()) << "a wait point is never the last checkpoint";
    }
  }
  EXPECT_EQ(waitPoints, GetParam().waitPoints);
  EXPECT_EQ(Course()._checkpointArrows, GetParam().arrows);
  if (!GetParam().arrows) {
    EXPECT_LT(Course()._firstCheckpoint.color.a, 1.0f) << "a see-through gate";
    EXPECT_NE(Course()._firstCheckpoint.color, Course()._secondCheckpoint.color);
  }

  const FinalCheckpoint* bay = Course()._finalCheckpoint->GetComponent<FinalCheckpoint>();
  ASSERT_NE(bay, nullptr);
  ASSERT_TRUE(bay->_frontZone && bay->_rearZone);
  EXPECT_EQ(bay->_frontZone->_type, ParkingZoneType::FrontParkingZone);
  EXPECT_EQ(bay->_rearZone->_type, ParkingZoneType::RearParkingZone);
}

TEST_P(Lesson, KeepsSolidsOffTheDrivingLine) {
  const std::vector<Vec3> line = DrivingLine();
  for (BoxCollider* box : All<BoxCollider>()) {
    if (box->isTrigger() || box->attachedRigidbody()) continue;
    const Transform& t = box->gameObject().transform();
    const Vec3 half = box->size() * 0.5f;
    if (t.TransformPoint(box->center()).y + half.y < 0.15f) continue;  // flat on the ground
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const float length = glm::length(line[i + 1] - line[i]);
      for (float s = 0; s <= length; s += 0.5f) {
        const Vec3 p = t.InverseTransformPoint(line[i] + (line[i + 1] - line[i]) * (s / length));
        const Vec3 local = p - box->center();
        const float dx = std::max(0.0f, std::abs(local.x) - half.x);
        const float dz = std::max(0.0f, std::abs(local.z) - half.z);
        ASSERT_GE(std::hypot(dx, dz), kClearance)
            << box->gameObject().Path() << " stands on the way from point " << i << " to " << i + 1;
      }
    }
  }
}

TEST_P(Lesson, DrivenThroughInOrderItParksOnlyTheWayTheLessonAsks) {
  test::EventRecorder bus{"RestartByCollision", "SuccessfulParking"};
  CheckpointManager& course = Course();
  const std::vector<SceneObject*> cps = Checkpoints();
  for (size_t k = 0; k < cps.size(); ++k) {
    const Transform& cp = cps[k]->transform();
    const Vec3 at = cp.position();
    const Vec3 heading = cp.forward();
    if (cps[k]->GetComponent<WaitPoint>()) {
      PutCar(at, heading, 3 * 60 + 20);  // the countdown runs out while the car stands there
    } else {
      PutCar(at, heading);
      // An arrow counts once the car has driven out of it, except the last.
      if (GetParam().arrows && k + 1 < cps.size()) PutCar(at + heading * 5.0f, heading);
    }
    ASSERT_EQ(course.currentIndex(), static_cast<int>(k + 1)) << cps[k]->name();
  }
  const Transform& bay = course._finalCheckpoint->transform();
  ASSERT_TRUE(course._finalCheckpoint->activeInHierarchy());

  const Vec3 noseIn = GetParam().reverse ? -bay.forward() : bay.forward();
  PutCar(bay.position(), -noseIn, 10);
  EXPECT_EQ(bus.Count("SuccessfulParking"), 0u) << "parked the wrong way round";
  PutCar(bay.position() - bay.forward() * 8.0f, noseIn, 3);
  PutCar(bay.position(), noseIn, 10);
  EXPECT_EQ(bus.heard, (test::Heard{"SuccessfulParking"}));
}

TEST_P(Lesson, CarriesItsRuleAreasEachWithItsOwnText) {
  std::set<BlinkerType> blinkers;
  for (BlinkerArea* area : All<BlinkerArea>()) {
    blinkers.insert(area->_blinkerType);
    EXPECT_TRUE(area->enableMinusPoints);
  }
  EXPECT_EQ(blinkers, GetParam().blinkers);

  // An expired instruction keeps fading its text out, so two areas must never share one.
  std::set<InstructionType> kinds;
  std::set<const ui::Text*> texts;
  for (Instruction* area : All<Instruction>()) {
    kinds.insert(area->_instructionType);
    ASSERT_NE(area->_instructionText.get(), nullptr) << area->gameObject().Path();
    EXPECT_TRUE(texts.insert(area->_instructionText.get()).second) << area->gameObject().Path();
  }
  EXPECT_EQ(kinds, GetParam().instructions);

  for (WaitPoint* wait : All<WaitPoint>()) {
    EXPECT_NE(wait->countdownText.get(), nullptr);
    EXPECT_EQ(wait->countdownSeconds, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Career, Lesson, ::testing::ValuesIn(kLessons), [](const auto& info) {
  return "Lesson" + std::to_string(info.param.level + 1);
});

}  // namespace
}  // namespace pl
