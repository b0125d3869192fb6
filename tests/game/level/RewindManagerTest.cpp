#include "game/level/RewindManager.h"

#include <gtest/gtest.h>

#include "engine/input/DevMode.h"
#include "engine/input/Input.h"
#include "engine/path/PathFollower.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/core/EventManager.h"
#include "support/EventRecorder.h"
#include "support/World.h"

namespace pl {

// Stands in for a driven car: moves and turns its object each physics step while `moving`.
class RewindTestMover : public Component {
 public:
  Vec3 velocity{10, 0, 0};  // metres per second, world
  float yawRate = 9;        // degrees per second
  bool moving = true;
  static void Describe(Fields<RewindTestMover>& f) {
    f.Field("velocity", &RewindTestMover::velocity);
    f.Field("yawRate", &RewindTestMover::yawRate);
  }
  void FixedUpdate() override {
    if (!moving) return;
    transform().Translate(velocity * Time::deltaTime(), true);
    transform().Rotate(Vec3(0, yawRate * Time::deltaTime(), 0), true);
  }
};
PL_COMPONENT(RewindTestMover)

namespace {

using test::Heard;

constexpr float kStep = 0.02f;  // seconds: one frame of this length runs one physics step

constexpr const char* kRewindScene = R"({"objects": [
  {"name": "Car", "components": [{"type": "RewindManager"}, {"type": "RewindTestMover"}]},
  {"name": "Route", "components": [{"type": "WaypointPath",
                                    "waypoints": [[0, 0, 50], [100, 0, 50]]}]},
  {"name": "Traffic", "components": [{"type": "PathFollower", "path": "Route", "speed": 10},
                                     {"type": "RewindManager"}]}
]})";

class Rewind : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    Load(kRewindScene, "Game");
    car = Obj("Car").GetComponent<RewindManager>();
    mover = Obj("Car").GetComponent<RewindTestMover>();
    follower = Obj("Traffic").GetComponent<PathFollower>();
  }
  void TearDown() override {
    DevMode::SetEnabled(false);
    Input::Reset();
    World::TearDown();
  }
  void PhysicsSteps(int steps) { Step(steps, kStep); }
  // Drives for `steps` physics steps after the first press on the gas, then crashes.
  void DriveAndCrash(int steps) {
    EventManager::Trigger("CarMoved");
    PhysicsSteps(steps);
    mover->moving = false;  // the crash freezes the car
    follower->SetSpeed(0);  // and pauses the traffic on its path
    EventManager::Trigger("RestartByCollision");
  }
  // Steps until "StopRewind" is heard `count` times; returns the steps taken (-1: never).
  int StepsUntilStopRewind(const test::EventRecorder& rec, size_t count, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
      PhysicsSteps(1);
      if (rec.Count("StopRewind") >= count) return i;
    }
    return -1;
  }
  Vec3 CarPosition() { return Obj("Car").transform().position(); }

  RewindManager* car = nullptr;
  RewindTestMover* mover = nullptr;
  PathFollower* follower = nullptr;
};

TEST_F(Rewind, ACrashAfterTwoSecondsWindsBackToWhereRecordingStarted) {
  const Vec3 start = CarPosition();
  const Quat startRotation = Obj("Car").transform().rotation();
  DriveAndCrash(100);  // 2 s
  EXPECT_FALSE(car->isRecording());
  ASSERT_EQ(car->history().size(), 100u);
  EXPECT_GT(glm::distance(CarPosition(), start), 19.0f);

  test::EventRecorder rec({"StartRewind", "StopRewind"});
  EventManager::Trigger("Rewind");
  EXPECT_TRUE(car->isRewinding());
  // Both objects recorded the same steps and end together: one pose per step, then the step
  // that finds the history empty.
  EXPECT_EQ(StepsUntilStopRewind(rec, 2), 101);
  EXPECT_EQ(rec.heard, (Heard{"StartRewind", "StartRewind", "StopRewind", "StopRewind"}));
  EXPECT_FALSE(car->isRewinding());
  EXPECT_LT(glm::distance(CarPosition(), start), 1e-4f);
  EXPECT_LT(math::Angle(Obj("Car").transform().rotation(), startRotation), 0.01f);
}

TEST_F(Rewind, ThePosesPlayBackNewestFirst) {
  DriveAndCrash(30);
  const Vec3 crash = CarPosition();
  EventManager::Trigger("Rewind");
  float last = glm::distance(CarPosition(), crash);
  for (int i = 0; i < 29; ++i) {
    PhysicsSteps(1);
    const float now = glm::distance(CarPosition(), crash);
    EXPECT_GT(now, last) << "step " << i;
    last = now;
  }
}

TEST_F(Rewind, ALongDriveKeepsOnlyTheLastN1Poses) {
  DriveAndCrash(1000);  // 20 s at 0.2 m per step
  ASSERT_EQ(car->history().size(), 251u);
  const Vec3 crash = CarPosition();
  // The newest pose was taken before the last step's move; the oldest 250 steps before it.
  const Vec3 newest = car->history()[0].Position;
  EXPECT_NEAR(glm::distance(newest, crash), 0.2f, 1e-3f);
  test::EventRecorder rec({"StopRewind"});
  EventManager::Trigger("Rewind");
  EXPECT_EQ(StepsUntilStopRewind(rec, 1), 252);
  EXPECT_NEAR(glm::distance(CarPosition(), newest), 50.0f, 1e-2f);
}

TEST_F(Rewind, TheHistoryLengthFollowsTheRecordTime) {
  struct Case {
    float recordTime;  // seconds
    size_t poses;      // kept after a long drive
  };
  // recordTime / 0.02 rounded half to even, plus the pose of the current step.
  for (const Case& c : {Case{5, 251}, Case{1, 51}, Case{0.01f, 1}, Case{0.05f, 3}, Case{0, 1}}) {
    SCOPED_TRACE(c.recordTime);
    SceneObject& o = scene().CreateObject("Probe");
    // Fields are read before Awake when an object is loaded; built from code, Awake has run, so
    // the probe is created inactive and woken after its record time is set.
    o.SetActive(false);
    RewindManager& probe = o.AddComponent<RewindManager>();
    probe._recordTime = c.recordTime;
    o.SetActive(true);
    probe.StartRecording();
    PhysicsSteps(300);
    EXPECT_EQ(probe.history().size(), c.poses);
    EXPECT_EQ(probe.history().capacity(), c.poses);
    scene().Destroy(o);
  }
}

TEST_F(Rewind, AnEmptyHistoryStopsOnTheNextPhysicsStep) {
  test::EventRecorder rec({"StartRewind", "StopRewind"});
  car->StartRewind();
  EXPECT_EQ(rec.heard, (Heard{"StartRewind"}));
  PhysicsSteps(1);
  EXPECT_EQ(rec.heard, (Heard{"StartRewind", "StopRewind"}));
  EXPECT_FALSE(car->isRewinding());
}

TEST_F(Rewind, ASecondRewindContinuesOnTheSameHistory) {
  const Vec3 start = CarPosition();
  DriveAndCrash(50);
  test::EventRecorder rec({"StartRewind", "StopRewind"});
  EventManager::Trigger("Rewind");
  PhysicsSteps(20);
  EventManager::Trigger("Rewind");
  EXPECT_EQ(rec.Count("StartRewind"), 4u);  // car and traffic, twice
  EXPECT_EQ(car->history().size(), 30u);
  EXPECT_EQ(StepsUntilStopRewind(rec, 2), 31);
  EXPECT_LT(glm::distance(CarPosition(), start), 1e-4f);
}

TEST_F(Rewind, RecordingResumesOnTopOfTheRemainingHistory) {
  DriveAndCrash(40);
  EventManager::Trigger("Rewind");
  PhysicsSteps(10);
  EventManager::Trigger("StopGame");  // recording stays off during and after
  EXPECT_EQ(car->history().size(), 30u);
  car->StopRewind();
  EventManager::Trigger("ResumeGame");
  mover->moving = true;
  PhysicsSteps(5);
  EXPECT_EQ(car->history().size(), 35u);
}

TEST_F(Rewind, ATrafficCarRunsBackThroughItsRecordedPlacesAndThenForwardAtSpeedFour) {
  DriveAndCrash(50);  // 1 s at 10 m/s: 10 m along the route
  const float atCrash = follower->distance;
  EXPECT_NEAR(atCrash, 10.0f, 0.3f);
  const Vec3 crashPosition = Obj("Traffic").transform().position();

  test::EventRecorder rec({"StopRewind"});
  EventManager::Trigger("Rewind");
  EXPECT_EQ(follower->speed, -RewindManager::kPathRewindSpeed);
  PhysicsSteps(25);  // half the recorded second, back at the speed it was recorded with
  EXPECT_NEAR(follower->distance, atCrash - 5.0f, 0.25f);
  EXPECT_NEAR(Obj("Traffic").transform().position().x, crashPosition.x - 5.0f, 0.25f);

  ASSERT_GT(StepsUntilStopRewind(rec, 1), 0);
  EXPECT_EQ(follower->speed, RewindManager::kPathRewindSpeed);
  // Back where it was when recording started, as the player's car is.
  EXPECT_NEAR(follower->distance, 0.0f, 0.25f);
  const float afterRewind = follower->distance;
  PhysicsSteps(50);
  EXPECT_NEAR(follower->distance, afterRewind + 4.0f, 0.1f);
}

constexpr const char* kBodyScene = R"({"objects": [
  {"name": "Car", "components": [
    {"type": "Rigidbody", "mass": 1200, "useGravity": false, "drag": 0, "velocity": [10, 0, 0]},
    {"type": "BoxCollider", "size": [1.8, 1, 4]}, {"type": "RewindManager"}]}
]})";

TEST_F(Rewind, ACarFrozenByTheCrashFollowsItsPosesAsAKinematicBodyAndDrivesOnAfterwards) {
  Load(kBodyScene, "Game");
  auto* body = Obj("Car").GetComponent<Rigidbody>();
  const Vec3 start = Obj("Car").transform().position();
  EventManager::Trigger("CarMoved");
  PhysicsSteps(50);
  EXPECT_GT(Obj("Car").transform().position().x, 9.0f);
  body->SetConstraints(RigidbodyConstraints::FreezeAll);  // as the car supervisor freezes it
  EventManager::Trigger("RestartByCollision");

  test::EventRecorder rec({"StopRewind"});
  EventManager::Trigger("Rewind");
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
  EXPECT_TRUE(body->isKinematic());
  PhysicsSteps(25);
  EXPECT_NEAR(Obj("Car").transform().position().x, start.x + 5.0f, 0.3f);
  ASSERT_GT(StepsUntilStopRewind(rec, 1), 0);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_LT(glm::distance(Obj("Car").transform().position(), start), 1e-3f);
  PhysicsSteps(10);
  EXPECT_LT(glm::distance(Obj("Car").transform().position(), start), 1e-3f)
      << "dynamic again from rest where the rewind left it";
}

TEST_F(Rewind, TheDevelopmentKeysWorkOnlyInDevMode) {
  DriveAndCrash(20);
  for (bool dev : {false, true}) {
    SCOPED_TRACE(dev ? "dev mode" : "player build");
    DevMode::SetEnabled(dev);
    test::EventRecorder rec({"StartRewind", "StopRewind"});
    Input::BeginFrame();
    Input::OnKey(Key::I, true);
    Step();
    EXPECT_EQ(car->isRewinding(), dev);
    Input::BeginFrame();
    Input::OnKey(Key::I, false);
    Input::OnKey(Key::O, true);
    Step();
    EXPECT_EQ(car->isRewinding(), dev) << "O acts when it goes up";
    Input::BeginFrame();
    Input::OnKey(Key::O, false);
    Step();
    EXPECT_FALSE(car->isRewinding());
    EXPECT_EQ(rec.Count("StopRewind") > 0, dev);
  }
}

}  // namespace
}  // namespace pl
