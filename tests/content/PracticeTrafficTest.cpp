// The practice ground's traffic in the real driving scene (free driving): four paths of twelve
// cars, each cheap to draw, that keep moving through the cross-street junction when it is run
// by lights (plain stop zones switched here, in the incoming lanes before the stop lines, as
// the junction's lights do), and a car that stands behind the player's car while it waits and
// drives on once it has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ads/DesktopBridge.h"
#include "engine/ads/SimulatedAdvert.h"
#include "engine/audio/AudioDevice.h"
#include "engine/input/Input.h"
#include "engine/path/PathFollower.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleController.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/core/FirstFrameCallback.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/level/GameEvents.h"
#include "game/level/RewindManager.h"
#include "game/traffic/Pedestrian.h"
#include "game/traffic/Radar.h"
#include "game/traffic/TrafficItem.h"
#include "game/traffic/TrafficSpawnner.h"
#include "game/traffic/WheelManager.h"
#include "support/EventRecorder.h"
#include "support/World.h"

namespace pl {
namespace {

class PracticeTraffic : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    SceneManager::SetContentRoots({std::string(PARKLINE_SOURCE_DIR) + "/content",
                                   std::string(PARKLINE_SOURCE_DIR) + "/tests/content"});
    AudioDevice::OpenNull();
    PreferencesStore::Install(nullptr);
    StaticHelper::gameMode = 0;
    SaveSystem::SetSelectedVehicle(0);
    SceneManager::LoadScene("Game");
    Step(2);
    ground = &Obj("Free Mode/Town/Practice Ground");
    // The practice ground's own traffic, not the rest of the town's cars and people.
    std::vector<TrafficSpawnner*> all;
    scene().FindObjectsOfType(all);
    for (TrafficSpawnner* spawner : all)
      if (spawner->gameObject().Path().starts_with(ground->Path() + "/"))
        spawners.push_back(spawner);
    ASSERT_FALSE(spawners.empty());
    for (TrafficSpawnner* spawner : spawners)
      for (const auto& path : spawner->_pathFollowers)
        for (const auto& f : path) cars.push_back(f.get());
    player = scene().FindObjectOfType<VehicleController>();
    ASSERT_NE(player, nullptr);
  }
  void TearDown() override {
    Input::Reset();
    DesktopBridge::SetFixedOutcome(std::nullopt);
    World::TearDown();
    SceneManager::SetContentRoots({});
    StaticHelper::gameMode = 1;
  }
  // A point of the practice ground (its own coordinates) in the world.
  Vec3 World(float x, float z) { return ground->transform().TransformPoint(Vec3(x, 0, z)); }
  // A stop zone 3 m deep across the incoming lane at (x, z), switched off.
  SceneObject& StopZone(float x, float z, bool alongX) {
    SceneObject& o = scene().Instantiate("TestStopZone", World(x, z) + Vec3(0, 1, 0),
                                         math::Euler(0, alongX ? 90.0f : 0.0f, 0));
    o.SetActive(false);
    return o;
  }
  // Standing frames of each car, the longest run, over `seconds` with the junction's lights
  // cycling: north-south green 12 s, all red 3 s, east-west green 12 s, all red 3 s.
  void DriveWithLights(double seconds, std::vector<int>& longest, std::vector<float>& travelled) {
    // The incoming lanes of the junction at (-50, 0): north- and southbound on x = -48.25 and
    // -51.75, east- and westbound on z = -1.75 and 1.75; the stop lines 4 m out from its centre.
    SceneObject* northSouth[] = {&StopZone(-48.25f, -5.5f, false), &StopZone(-51.75f, 5.5f, false)};
    SceneObject* eastWest[] = {&StopZone(-55.5f, -1.75f, true), &StopZone(-44.5f, 1.75f, true)};
    std::vector<float> last(cars.size());
    std::vector<int> standing(cars.size(), 0);
    longest.assign(cars.size(), 0);
    travelled.assign(cars.size(), 0);
    for (size_t i = 0; i < cars.size(); ++i) last[i] = cars[i]->distance;
    const int frames = static_cast<int>(seconds * 60);
    for (int frame = 0; frame < frames; ++frame) {
      const double t = std::fmod(frame / 60.0, 30.0);
      for (SceneObject* z : northSouth) z->SetActive(t >= 12);
      for (SceneObject* z : eastWest) z->SetActive(t < 15 || t >= 27);
      Step();
      for (size_t i = 0; i < cars.size(); ++i) {
        const float moved = std::abs(cars[i]->distance - last[i]);
        travelled[i] += moved < 50 ? moved : 0;  // not across the end of a lap
        last[i] = cars[i]->distance;
        standing[i] = moved < 1e-4f ? standing[i] + 1 : 0;
        longest[i] = std::max(longest[i], standing[i]);
      }
    }
  }
  Vec3 PlayerPosition() { return player->transform().position(); }

  SceneObject* ground = nullptr;
  std::vector<TrafficSpawnner*> spawners;  // the ring's, then the cross streets'
  std::vector<size_t> pathSizes() const {
    std::vector<size_t> sizes;
    for (TrafficSpawnner* spawner : spawners)
      for (const auto& path : spawner->_pathFollowers) sizes.push_back(path.size());
    return sizes;
  }
  VehicleController* player = nullptr;
  std::vector<PathFollower*> cars;
};

// Twelve cars each way round the ring and six on each cross-street loop (more there jam the
// lights junction when a queue spills back into it).
TEST_F(PracticeTraffic, FourPathsOfCarsOfAtMostSixDrawsEachKeepMovingThroughTheJunction) {
  EXPECT_EQ(pathSizes(), (std::vector<size_t>{12, 12, 6, 6}));
  for (PathFollower* car : cars) {
    std::vector<MeshRenderer*> renderers;
    car->gameObject().GetComponentsInChildren(renderers);
    size_t draws = 0;
    for (MeshRenderer* r : renderers) {
      if (r->isActiveAndEnabled() && r->mesh())
        draws +=
            std::max(r->mesh()->submeshes.size(), r->materials.size()) + (r->castShadow ? 1 : 0);
    }
    EXPECT_LE(draws, 6u) << car->gameObject().Path();
  }
  // The player's car waits in the yard, out of the way.
  player->transform().SetPosition(World(38, 0) + Vec3(0, 0.3f, 0));
  std::vector<int> longest;
  std::vector<float> travelled;
  DriveWithLights(100, longest, travelled);
  for (size_t i = 0; i < cars.size(); ++i) {
    SCOPED_TRACE(cars[i]->gameObject().Path());
    EXPECT_GT(travelled[i], 200.0f) << "800 m unhindered";
    EXPECT_LT(longest[i], 30 * 60) << "stood half a minute: a jam";
  }
}

TEST_F(PracticeTraffic, TheCarBehindThePlayerStandsWhileItWaitsAndDrivesOnAfterIt) {
  // The player starts in the clockwise lane of the ring's west side; the clockwise path's last
  // car comes up behind it.
  const Vec3 start = PlayerPosition();
  Step(10 * 60);
  PathFollower* behind = nullptr;
  for (const auto& f : spawners.front()->_pathFollowers[0]) {
    Radar* radar = f->gameObject().FindChild("Sensor")->GetComponent<Radar>();
    if (radar->obstacleCount() > 0 && glm::distance(f->transform().position(), start) < 12)
      behind = f.get();
  }
  ASSERT_NE(behind, nullptr) << "a car waits behind the player";
  EXPECT_EQ(behind->GetSpeed(), 0);
  const Vec3 waiting = behind->transform().position();
  Step(120);
  EXPECT_LT(glm::distance(behind->transform().position(), waiting), 1e-3f);
  // Off it goes up the road, and once it is clear the traffic follows.
  Input::BeginFrame();
  Input::OnKey(Key::Up, true);  // the gas, held
  for (int i = 0; i < 600 && glm::distance(PlayerPosition(), start) < 15; ++i) Step();
  Step(120);
  EXPECT_GT(glm::distance(behind->transform().position(), waiting), 5.0f);
  EXPECT_GT(behind->GetSpeed(), 0);
}

TEST_F(PracticeTraffic,
       ACrashIntoTrafficWoundBackWithAWatchedVideoPutsEveryCarBackFiveSecondsEarlier) {
  // Contacts count as crashes as in a lesson; the advert plays to its end, as with --ads finish.
  StaticHelper::gameMode = 1;
  DesktopBridge::SetFixedOutcome(AdOutcome::Finish);
  test::EventRecorder bus{"RestartByCollision", "Rewind", "StopRewind"};
  struct Snapshot {
    double time;
    std::vector<Vec3> cars;
  };
  std::vector<Snapshot> history;
  auto snap = [&] {
    Snapshot s{Time::time(), {}};
    for (PathFollower* car : cars) s.cars.push_back(car->transform().position());
    history.push_back(std::move(s));
  };
  // Full gas up the clockwise lane into the back of the traffic ahead.
  Input::BeginFrame();
  Input::OnKey(Key::Up, true);
  for (int i = 0; i < 60 * 60 && bus.Count("RestartByCollision") == 0; ++i) {
    Step();
    snap();
  }
  ASSERT_EQ(bus.Count("RestartByCollision"), 1u) << "no crash within a minute";
  Input::OnKey(Key::Up, false);
  const double crashAt = Time::time();
  ASSERT_GT(crashAt - history.front().time, 6.0) << "a crash before five seconds of history";
  for (PathFollower* car : cars) EXPECT_TRUE(car->isPaused());

  // The pre-crash dialog's rewind: the video, then the rewind of everything.
  // Every recorder of the scene winds back: these cars, the rest of the town's cars and people,
  // and the player's car.
  std::vector<RewindManager*> recorders;
  scene().FindObjectsOfType(recorders);
  ASSERT_GT(recorders.size(), cars.size());
  scene().FindObjectOfType<GameEvents>()->ClickRewindTime();
  for (int i = 0; i < 20 * 60 && bus.Count("StopRewind") < recorders.size(); ++i) Step();
  ASSERT_EQ(bus.Count("Rewind"), 1u);
  ASSERT_EQ(bus.Count("StopRewind"), recorders.size()) << "every recorder's";
  // The rewind leaves every follower at 4 m/s; the town's people walk on at their own pace.
  Step(2);
  std::vector<Pedestrian*> people;
  scene().FindObjectsOfType(people);
  ASSERT_FALSE(people.empty());
  for (Pedestrian* p : people) EXPECT_EQ(p->_pathFollower->GetSpeed(), p->walkingSpeed());
  // Recording began with the first press on the gas; the histories hold the last 5.02 s.
  const double target = crashAt - 5.02;
  const Snapshot* before = &history.front();
  for (const Snapshot& s : history) {
    if (std::abs(s.time - target) < std::abs(before->time - target)) before = &s;
  }
  for (size_t i = 0; i < cars.size(); ++i) {
    SCOPED_TRACE(cars[i]->gameObject().Path());
    EXPECT_LT(glm::distance(cars[i]->transform().position(), before->cars[i]), 0.3f);
  }
}

class TrafficTemplates : public test::World {};

TEST_F(TrafficTemplates, EveryBodyStyleAndColourIsACompleteTrafficCar) {
  Load(R"({"objects": []})");
  const char* names[] = {"TrafficHatchback", "TrafficHatchbackBlue", "TrafficHatchbackYellow",
                         "TrafficSaloon",    "TrafficSaloonGreen",   "TrafficSaloonBlack",
                         "TrafficVan",       "TrafficVanOrange",     "TrafficVanTeal",
                         "TrafficLorry",     "TrafficLorryRed",      "TrafficLorryWhite"};
  std::vector<std::pair<Color, Color>> looks;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    SceneObject& car = scene().Instantiate(name);
    EXPECT_NE(car.GetComponent<PathFollower>(), nullptr);
    EXPECT_NE(car.GetComponent<FirstFrameCallback>(), nullptr);
    EXPECT_NE(car.GetComponent<TrafficItem>(), nullptr);
    EXPECT_NE(car.GetComponent<RewindManager>(), nullptr);
    ASSERT_NE(car.GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(car.GetComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(car.FindChild("Body")->tag(), "Traffic");
    EXPECT_EQ(car.FindChild("Front Zone")->tag(), "FrontCarZone");
    EXPECT_EQ(car.FindChild("Rear Zone")->tag(), "RearCarZone");
    Radar* radar = car.FindChild("Sensor")->GetComponent<Radar>();
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(radar->_pathFollower.get(), car.GetComponent<PathFollower>());
    auto* wheels = car.GetComponent<WheelManager>();
    ASSERT_NE(wheels, nullptr);
    EXPECT_EQ(wheels->_wheels.size(), 4u);
    EXPECT_EQ(wheels->_frontWheels.size(), 2u);
    // The body is one batch of two materials: the paint and the dark trim.
    auto* model = car.FindChild("Model")->GetComponent<MeshRenderer>();
    ASSERT_EQ(model->materials.size(), 2u);
    ASSERT_EQ(model->mesh()->submeshes.size(), 2u);
    looks.emplace_back(model->materials[0].color, model->materials[1].color);
  }
  // Three colours of each style.
  for (size_t i = 0; i < looks.size(); i += 3) {
    EXPECT_FALSE(looks[i] == looks[i + 1]) << names[i];
    EXPECT_FALSE(looks[i] == looks[i + 2]) << names[i];
    EXPECT_FALSE(looks[i + 1] == looks[i + 2]) << names[i];
  }
}

}  // namespace
}  // namespace pl
