// The supervisor on the player's car: crashes by mode and tag, the standstill a stop sign
// watches for, the parking speed, the periodic speeding and seat-belt penalties (none while the
// run holds the car), and freezing and releasing the car.
#include "game/level/CarManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "RunProbe.h"
#include "engine/audio/AudioDevice.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleController.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/core/Events.h"
#include "game/core/StaticHelper.h"
#include "support/World.h"

namespace pl {
namespace {

using test::EventRecorder;
using test::Heard;
using test::Xp;
using test::XpLog;

// A car without wheels or gravity keeps exactly the velocity it is given, so its speed can be
// set to the hundredth. `obstacle` is an extra object, such as a cone beside it.
std::string CarScene(const std::string& obstacle = "") {
  return R"({"objects": [
    {"name": "GameManager", "components": [{"type": "StaticHelper"}]},
    {"name": "Feed", "components": [{"type": "MessageDialog"}]},
    {"name": "Car", "components": [
       {"type": "Rigidbody", "useGravity": false}, {"type": "VehicleController"},
       {"type": "CarManager", "_car": "Car", "_parkingSize": [1.2, 1, 1.5]}],
     "children": [{"name": "Body", "tag": "Player", "components": [
       {"type": "BoxCollider", "size": [1.8, 1.4, 4]}]}]})" +
         (obstacle.empty() ? "" : ",\n" + obstacle) + "\n]}";
}

class CarSupervisor : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    AudioDevice::OpenNull();
    Trace::StartCapture();
  }
  void TearDown() override {
    World::TearDown();
    StaticHelper::gameMode = 1;
  }
  void LoadCar(const std::string& obstacle = "") {
    Load(CarScene(obstacle), "Game");
    Step();
    Trace::StartCapture();
  }
  CarManager& Manager() { return *Obj("Car").GetComponent<CarManager>(); }
  VehicleController& Vehicle() { return *Obj("Car").GetComponent<VehicleController>(); }
  Rigidbody& Body() { return *Obj("Car").GetComponent<Rigidbody>(); }
  StaticHelper& Run() { return *StaticHelper::instance(); }

  // Gives the car the sideways velocity whose reading is the readable speed closest to `kmh`
  // on the side asked for (or `kmh` itself when readable), and returns that reading. The
  // vehicle reads |v| x 3.6 in floats, so some values such as 30 km/h can never be read: the
  // readings next to 30 are 29.9999981 and 30.0000019.
  enum class Side { Exact, Below, Above };
  float SetSpeed(float kmh, Side side = Side::Exact) {
    auto reads = [&](float v) {
      Body().SetVelocity(Vec3(v, 0, 0));
      return Vehicle().speed();
    };
    if (kmh == 0 && side != Side::Above) return reads(0);
    float v = kmh / 3.6f;
    while (reads(v) > kmh) v = std::nextafter(v, 0.0f);
    while (reads(std::nextafter(v, 1e9f)) <= kmh) v = std::nextafter(v, 1e9f);
    // v now reads the largest readable speed that is at most kmh.
    if (side == Side::Above || (side == Side::Below && reads(v) == kmh)) {
      v = std::nextafter(v, side == Side::Above ? 1e9f : 0.0f);
    }
    const float reading = reads(v);
    if (side == Side::Exact) {
      EXPECT_EQ(reading, kmh) << "not a readable speed";
    }
    return reading;
  }
  // Frames (counted from now) on which an `xp` record with `text` was written, over `frames`.
  std::vector<int> PenaltyFrames(const std::string& text, int frames) {
    std::vector<int> at;
    size_t seen = test::XpRecords().size();
    for (int f = 1; f <= frames; ++f) {
      Step();
      XpLog now = test::XpRecords();
      for (size_t i = seen; i < now.size(); ++i) {
        if (now[i].text == text) at.push_back(f);
      }
      seen = now.size();
    }
    return at;
  }
};

TEST_F(CarSupervisor, AStopSignWatchCountsAtMostPointThreeAsAStandstill) {
  struct Case {
    float kmh;
    bool stopped;
  };
  for (const Case c : {Case{0.31f, false}, Case{0.3f, true}, Case{0, true}}) {
    SCOPED_TRACE(c.kmh);
    LoadCar();
    EventRecorder bus{"SpeedStopped"};
    SetSpeed(c.kmh);
    Step(3);
    EXPECT_TRUE(bus.heard.empty()) << "nothing without a stop sign's watch";
    EventManager::Trigger("CheckSpeed");
    Step(3);
    ASSERT_EQ(Vehicle().speed(), c.kmh);
    EXPECT_EQ(bus.Count("SpeedStopped"), c.stopped ? 1u : 0u) << "reported once";
    EXPECT_EQ(Manager().checkSpeed, !c.stopped);
  }
}

TEST_F(CarSupervisor, LeavingTheStopSignAreaEndsTheWatch) {
  LoadCar();
  EventRecorder bus{"SpeedStopped"};
  SetSpeed(20);
  EventManager::Trigger("CheckSpeed");
  Step();
  EventManager::Trigger("StopCheckSpeed");
  SetSpeed(0);
  Step(3);
  EXPECT_TRUE(bus.heard.empty());
}

TEST_F(CarSupervisor, ConfirmsAParkingAtThirtyAndFreezesTheCar) {
  struct Case {
    float kmh;
    Side side;
    bool parked;
  };
  const Case cases[] = {{30.5f, Side::Exact, false},
                        {30, Side::Above, false},
                        {30, Side::Below, true},
                        {2, Side::Exact, true}};
  for (const Case& c : cases) {
    LoadCar();
    EventRecorder bus{"SuccessfulParking"};
    const float reading = SetSpeed(c.kmh, c.side);
    SCOPED_TRACE(reading);
    EventManager::Trigger("CheckParking");
    EXPECT_EQ(bus.Count("SuccessfulParking"), c.parked ? 1u : 0u);
    EXPECT_EQ(Manager().frozen(), c.parked);
    EXPECT_EQ(Body().constraints() == RigidbodyConstraints::FreezeAll, c.parked);
    EXPECT_EQ(Vehicle().maxEngineSoundVolume, c.parked ? 0.0f : 1.0f);
  }
}

TEST_F(CarSupervisor, StopAndResumeFreezeAndReleaseTheCar) {
  LoadCar();
  SetSpeed(20);
  EventManager::Trigger("StopCar");
  Step();
  EXPECT_EQ(Body().constraints(), RigidbodyConstraints::FreezeAll);
  EXPECT_EQ(Vehicle().speed(), 0.0f);
  EXPECT_EQ(Vehicle().maxEngineSoundVolume, 0.0f);

  EventManager::Trigger("ResumeGame");
  EXPECT_EQ(Body().constraints(), RigidbodyConstraints::None);
  EXPECT_EQ(Vehicle().maxEngineSoundVolume, 0.85f);
  EXPECT_FALSE(Manager().frozen());

  EventManager::Trigger("StopCar");
  EventManager::Trigger("StopRewind");  // the rewind hands the car back
  EXPECT_EQ(Body().constraints(), RigidbodyConstraints::None);
  EXPECT_EQ(Vehicle().maxEngineSoundVolume, 0.85f);
}

TEST_F(CarSupervisor, AnUnfastenedBeltCostsTenEverySixtyFirstFrameOnceTheCarHasMoved) {
  LoadCar();  // frame 1 of the scene has run
  EXPECT_TRUE(PenaltyFrames("-10XP SEATBELT IS NOT ON", 70).empty()) << "not before it moved";
  EventManager::Trigger("CarMoved");
  // The periodic check runs on scene frames 61, 122, 183...: here 122 - 71 = 51 frames on.
  EXPECT_EQ(PenaltyFrames("-10XP SEATBELT IS NOT ON", 200), (std::vector<int>{51, 112, 173}));
  EXPECT_EQ(Run().numberOfInfractions, 3);
  EXPECT_EQ(Run().pointsWon, -30);
  EXPECT_EQ(Run().minusPointsWon, -30);

  Run().seatBeltOn = true;
  EXPECT_TRUE(PenaltyFrames("-10XP SEATBELT IS NOT ON", 200).empty());
}

TEST_F(CarSupervisor, SpeedingIsOnlyAboveTheLimit) {
  struct Case {
    int limit;
    float kmh;
    Side side;
    size_t penalties;  // over 122 frames: two periodic checks
  };
  // 36 km/h is 10 m/s, a speed the vehicle can read exactly.
  const Case cases[] = {{36, 36, Side::Exact, 0},    {36, 36, Side::Above, 2},
                        {30, 30, Side::Below, 0},    {30, 30, Side::Above, 2},
                        {30, 30.5f, Side::Exact, 2}, {50, 49, Side::Exact, 0}};
  for (const Case& c : cases) {
    LoadCar();
    Run().currentSpeedLimit = c.limit;
    const float reading = SetSpeed(c.kmh, c.side);
    SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(reading));
    std::vector<int> at = PenaltyFrames("-40XP FOR GOING OVER THE SPEED LIMIT", 122);
    EXPECT_EQ(at.size(), c.penalties);
    EXPECT_EQ(Run().pointsWon, -40 * static_cast<int>(c.penalties));
  }
}

TEST_F(CarSupervisor, APenaltyValueSetInTheSceneIsTheOneBooked) {
  LoadCar();
  Manager().minusPoints = -25;
  SetSpeed(72);
  PenaltyFrames("", 61);
  EXPECT_EQ(test::XpRecords(), (XpLog{{"-25XP FOR GOING OVER THE SPEED LIMIT", -25}}));
}

TEST_F(CarSupervisor, NoPeriodicPenaltyWhileTheRunHoldsTheCar) {
  LoadCar();
  EventManager::Trigger("CarMoved");
  // Parked: the completed dialog can stay open as long as the player likes.
  EventManager::Trigger("SuccessfulParking");
  EXPECT_TRUE(PenaltyFrames("-10XP SEATBELT IS NOT ON", 20 * 60).empty());
  EXPECT_EQ(Run().minusPointsWon, 0);
  EXPECT_EQ(Run().numberOfInfractions, 0);

  // Released again (the pause ends), the check goes on with its own rhythm.
  EventManager::Trigger("ResumeGame");
  std::vector<int> at = PenaltyFrames("-10XP SEATBELT IS NOT ON", 122);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[1] - at[0], 61);
}

TEST_F(CarSupervisor, ACollisionIsACrashInCareerButOnlyWithPeopleInFreeDriving) {
  struct Case {
    int gameMode;
    const char* tag;
    bool crash;
  };
  const Case cases[] = {{1, "Untagged", true},  {1, "People", true},   {1, "Traffic", true},
                        {0, "Untagged", false}, {0, "Traffic", false}, {0, "People", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gameMode) + " " + c.tag);
    StaticHelper::gameMode = c.gameMode;
    LoadCar(std::string(R"({"name": "Cone", "tag": ")") + c.tag +
            R"(", "transform": {"position": [2.2, 0, 0]},
                 "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]})");
    EventRecorder bus{"RestartByCollision", "StopCar"};
    SetSpeed(5);  // walking pace, towards the cone 0.8 m away
    Step(60);
    EXPECT_EQ(bus.heard, c.crash ? Heard{"RestartByCollision"} : Heard{});
    EXPECT_EQ(Manager().frozen(), c.crash);
    EXPECT_EQ(Body().constraints() == RigidbodyConstraints::FreezeAll, c.crash);
  }
}

TEST_F(CarSupervisor, AContactAfterTheParkingIsNoCrash) {
  for (bool parked : {false, true}) {
    SCOPED_TRACE(parked ? "parked" : "driving");
    LoadCar(R"({"name": "Traffic Car", "tag": "Traffic", "transform": {"position": [4, 0, 0]},
                "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                               {"type": "BoxCollider", "size": [1, 1, 4]}]})");
    SetSpeed(0);
    if (parked) EventManager::Trigger(pl::Events::CheckParking);
    EXPECT_EQ(Manager().parked(), parked);
    EventRecorder bus{"RestartByCollision"};
    Transform& other = Obj("Traffic Car").transform();
    for (int i = 0; i < 60; ++i) {  // drives into the side of the car
      other.SetPosition(other.position() - Vec3(0.05f, 0, 0));
      Step();
    }
    EXPECT_EQ(bus.Count("RestartByCollision"), parked ? 0u : 1u);
  }
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

// The car template with its own supervisor, on a road: it drives on its wheels without its body
// touching anything, and crashes only when it meets the cone.
class TemplateCar : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    SceneManager::SetContentRoots({std::string(PARKLINE_SOURCE_DIR) + "/content"});
  }
  void TearDown() override {
    World::TearDown();
    SceneManager::SetContentRoots({});
  }
};

TEST_F(TemplateCar, DrivesOnItsWheelsAndCrashesIntoTheCone) {
  Load(R"({"objects": [
    {"name": "GameManager", "components": [{"type": "StaticHelper"}]},
    {"name": "Road", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [40, 1, 200]}]},
    {"name": "Cone", "transform": {"position": [0, 0.5, 30]},
     "components": [{"type": "BoxCollider", "size": [0.5, 1, 0.5]}]},
    {"template": "Car", "name": "Player Car", "transform": {"position": [0, 0.2, 0]}}
  ]})",
       "Game");
  EventRecorder bus{"RestartByCollision"};
  CarManager& manager = *Obj("Player Car").GetComponent<CarManager>();
  VehicleController& car = *Obj("Player Car").GetComponent<VehicleController>();
  ASSERT_NE(StaticHelper::instance()->wheelCollider.get(), nullptr);
  EXPECT_EQ(StaticHelper::instance()->wheelCollider.get(),
            static_cast<Component*>(car.frontLeftWheel()))
      << "the front-left wheel is kept for the indicators";

  StepSeconds(1);  // settles on its suspension
  car.SetThrottle(1);
  while (Obj("Player Car").transform().position().z < 20 && Time::time() < 20) Step();
  EXPECT_GT(car.speed(), 10.0f);
  EXPECT_TRUE(bus.heard.empty()) << "the road touches only the wheels";

  StepSeconds(5);
  EXPECT_EQ(bus.Count("RestartByCollision"), 1u);
  EXPECT_TRUE(manager.frozen());
  EXPECT_EQ(car.maxEngineSoundVolume, 0.0f);
}

}  // namespace
}  // namespace pl
