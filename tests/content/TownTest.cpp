// The free-driving town in the real driving scene: it is built only for free driving; its
// people walk the pavements and zebra crossings, tagged "People", swinging their legs; a
// traffic car stands for a person on its lane and drives on once they are across; the town's
// traffic keeps moving through its lights and crossings; and in a free drive only hitting a
// person ends the drive (a building or a parked car does not).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/input/Input.h"
#include "engine/path/PathFollower.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleController.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/traffic/Pedestrian.h"
#include "game/traffic/Radar.h"
#include "game/traffic/TrafficSpawnner.h"
#include "support/EventRecorder.h"
#include "support/World.h"

namespace pl {
namespace {

class Town : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    SceneManager::SetContentRoots({std::string(PARKLINE_SOURCE_DIR) + "/content"});
    AudioDevice::OpenNull();
    PreferencesStore::Install(nullptr);
    SaveSystem::SetSelectedVehicle(0);
    SaveSystem::SetSelectedLevel(0);
  }
  void TearDown() override {
    Input::Reset();
    World::TearDown();
    SceneManager::SetContentRoots({});
    StaticHelper::gameMode = 1;
  }
  void LoadGame(int gameMode) {
    StaticHelper::gameMode = gameMode;
    SceneManager::LoadScene("Game");
    Step(2);
  }
  // The followers a spawner of the town made, every path's in one list.
  std::vector<PathFollower*> Followers(const std::string& spawner) {
    std::vector<PathFollower*> out;
    for (const auto& path : Obj(spawner).GetComponent<TrafficSpawnner>()->_pathFollowers)
      for (const auto& f : path) out.push_back(f.get());
    return out;
  }
  // Whether the world point lies on one of the flat pieces (planes) under `group`.
  bool OnPlaneUnder(const std::string& group, Vec3 p) {
    for (SceneObject* piece : Obj(group).children()) {
      const MeshRenderer* r = piece->GetComponent<MeshRenderer>();
      const Vec3 local = piece->transform().InverseTransformPoint(p);
      if (r && std::abs(local.x) <= r->shape.size.x / 2 && std::abs(local.z) <= r->shape.size.z / 2)
        return true;
    }
    return false;
  }
  VehicleController& Player() {
    VehicleController* car = scene().FindObjectOfType<VehicleController>();
    if (!car) throw std::runtime_error("no player's car");
    return *car;
  }
  // Puts the player's car standing `metres` short of `target`, facing it.
  void PlaceFacing(Vec3 target, float metres, Vec3 from) {
    Vec3 dir = target - from;
    dir.y = 0;
    dir = glm::normalize(dir);
    VehicleController& car = Player();
    car.transform().SetPosition(target - dir * metres + Vec3(0, 0.3f, 0));
    car.transform().SetRotation(math::LookRotation(dir, Vec3(0, 1, 0)));
    if (Rigidbody* body = car.GetComponent<Rigidbody>()) {
      body->SetVelocity(Vec3(0));
      body->SetAngularVelocity(Vec3(0));
    }
  }
};

constexpr const char* kTown = "Free Mode/Town";

TEST_F(Town, InACareerLessonNothingOfTheTownIsBuilt) {
  LoadGame(1);
  EXPECT_FALSE(Obj(kTown).activeInHierarchy());
  std::vector<TrafficSpawnner*> spawners;
  scene().FindObjectsOfType(spawners, true);
  ASSERT_FALSE(spawners.empty());
  for (TrafficSpawnner* s : spawners) {
    SCOPED_TRACE(s->gameObject().Path());
    EXPECT_TRUE(s->_pathFollowers.empty()) << "built cars or people in a lesson";
  }
  EXPECT_TRUE(Obj("Levels/Lesson 1").activeInHierarchy());
}

TEST_F(Town, PeopleWalkOnlyOnPavementsAndZebraCrossingsTaggedPeopleAndSwingTheirLegs) {
  LoadGame(0);
  std::vector<PathFollower*> people = Followers(std::string(kTown) + "/People");
  ASSERT_EQ(people.size(), 18u) << "six on each of three walks";
  std::vector<Vec3> start;
  std::vector<float> lowest(people.size(), 0), highest(people.size(), 0);
  for (PathFollower* p : people) {
    SceneObject* body = p->gameObject().FindChild("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->tag(), "People");
    EXPECT_NE(body->GetComponent<BoxCollider>(), nullptr);
    start.push_back(p->transform().position());
  }
  int onRoad = 0, onCrossing = 0;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    Step();
    if (frame % 10) continue;
    for (size_t i = 0; i < people.size(); ++i) {
      const Vec3 at = people[i]->transform().position();
      const bool pavement = OnPlaneUnder(std::string(kTown) + "/Pavements", at);
      const bool crossing = OnPlaneUnder(std::string(kTown) + "/Crossings", at);
      onRoad += !pavement && !crossing;
      onCrossing += crossing;
      const float leg = people[i]->GetComponent<Pedestrian>()->legAngle();
      lowest[i] = std::min(lowest[i], leg);
      highest[i] = std::max(highest[i], leg);
    }
  }
  EXPECT_EQ(onRoad, 0) << "samples of people off the pavements and crossings";
  EXPECT_GT(onCrossing, 0) << "nobody crossed a street in a minute";
  for (size_t i = 0; i < people.size(); ++i) {
    SCOPED_TRACE(people[i]->gameObject().Path());
    EXPECT_GT(glm::distance(people[i]->transform().position(), start[i]), 5.0f);
    EXPECT_LT(lowest[i], -20.0f);
    EXPECT_GT(highest[i], 20.0f);
  }
}

TEST_F(Town, TheTownsTrafficAndPeopleKeepMovingThroughTheLightsAndCrossings) {
  LoadGame(0);
  // The player's car waits in the practice ground's yard, out of the way.
  Player().transform().SetPosition(
      Obj(std::string(kTown) + "/Practice Ground").transform().TransformPoint(Vec3(38, 0.3f, 0)));
  std::vector<PathFollower*> movers = Followers(std::string(kTown) + "/Traffic");
  ASSERT_EQ(movers.size(), 10u);
  const std::vector<PathFollower*> people = Followers(std::string(kTown) + "/People");
  movers.insert(movers.end(), people.begin(), people.end());
  std::vector<float> last, travelled(movers.size(), 0);
  std::vector<int> standing(movers.size(), 0), longest(movers.size(), 0);
  for (PathFollower* m : movers) last.push_back(m->distance);
  for (int frame = 0; frame < 120 * 60; ++frame) {
    Step();
    for (size_t i = 0; i < movers.size(); ++i) {
      const float moved = std::abs(movers[i]->distance - last[i]);
      travelled[i] += moved < 20 ? moved : 0;  // not across the end of a lap
      last[i] = movers[i]->distance;
      standing[i] = moved < 1e-4f ? standing[i] + 1 : 0;
      longest[i] = std::max(longest[i], standing[i]);
    }
  }
  for (size_t i = 0; i < movers.size(); ++i) {
    SCOPED_TRACE(movers[i]->gameObject().Path());
    EXPECT_LT(longest[i], 40 * 60) << "stood 40 s: a jam";
    // Cars wait at the lights (15 s a red) and for people, people for a car on a crossing: all
    // still cover the distance of more than 80 s of unhindered walking or 12 s of driving.
    EXPECT_GT(travelled[i], 100.0f);
  }
}

TEST_F(Town, OnlyHittingAPersonEndsAFreeDrive) {
  LoadGame(0);
  test::EventRecorder bus{"RestartByCollision"};
  VehicleController& car = Player();
  // Points of the practice ground's yard and its surroundings, where nobody walks.
  SceneObject& ground = Obj(std::string(kTown) + "/Practice Ground");
  auto at = [&](float x, float z) { return ground.transform().TransformPoint(Vec3(x, 0, z)); };
  Input::BeginFrame();
  Input::OnKey(Key::Up, true);  // full gas from here on
  // Into a building and into a parked car: the car is stopped, and that is all.
  struct Run {
    const char* obstacle;
    Vec3 from;
  } runs[] = {{"Scenery/Garage", at(85, 0)}, {"Parked Cars/Parked Car 2", at(35, -6)}};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.obstacle);
    const Vec3 target = ground.FindPath(run.obstacle)->transform().position();
    PlaceFacing(target, glm::distance(target, run.from), run.from);
    float fastest = 0;
    for (int i = 0; i < 5 * 60; ++i) {
      Step();
      fastest = std::max(fastest, car.speed());
    }
    EXPECT_GT(fastest, 15.0f) << "drove at it";
    EXPECT_LT(car.speed(), 5.0f) << "stopped by it";
    EXPECT_EQ(bus.Count("RestartByCollision"), 0u);
  }
  // A person of the town standing in the yard between the cones: driving at them is a crash.
  PathFollower* person = Followers(std::string(kTown) + "/People").front();
  person->SetEnabled(false);
  person->transform().SetPosition(at(31, -5));
  PlaceFacing(at(31, -5), 10, at(31, 5));
  for (int i = 0; i < 5 * 60 && bus.Count("RestartByCollision") == 0; ++i) Step();
  EXPECT_EQ(bus.Count("RestartByCollision"), 1u);
}

// One traffic car and one person of the real templates: the person walks across the car's
// lane just as it comes up.
constexpr const char* kCrossingScene = R"({"objects": [
  {"name": "Road", "components": [{"type": "WaypointPath",
    "waypoints": [[0, 0, -10], [0, 0, 500]]}]},
  {"name": "Walk", "components": [{"type": "WaypointPath",
    "waypoints": [[-6, 0, 30], [6, 0, 30]]}]},
  {"name": "Car", "template": "TrafficHatchback", "overrides": [
    {"object": "", "component": "PathFollower", "values": {"path": "Road", "speed": 8}}]},
  {"name": "Person", "template": "Pedestrian", "overrides": [
    {"object": "", "component": "PathFollower", "values": {"path": "Walk", "loops": 1}}]}
]})";

TEST_F(Town, ATrafficCarStandsForAPersonOnItsLaneAndDrivesOnOnceTheyAreAcross) {
  Load(kCrossingScene, "Game");
  PathFollower& car = *Obj("Car").GetComponent<PathFollower>();
  PathFollower& person = *Obj("Person").GetComponent<PathFollower>();
  const float carLength = 3.9f;
  bool stoodForThem = false;
  double acrossAt = -1;
  for (int frame = 0; frame < 15 * 60; ++frame) {
    Step();
    const Vec3 c = car.transform().position(), p = person.transform().position();
    const bool onLane = std::abs(p.x) < 1.1f;  // the car's half width and the person's
    if (onLane) {
      EXPECT_LT(c.z + carLength / 2, p.z - 0.2f) << "drove into the person, frame " << frame;
      if (car.GetSpeed() == 0) stoodForThem = true;
    }
    if (p.x > 2 && acrossAt < 0) acrossAt = Time::time();
  }
  EXPECT_TRUE(stoodForThem);
  ASSERT_GT(acrossAt, 0) << "the person never got across";
  EXPECT_NEAR(car.GetSpeed(), 8, 0.1f) << "back at its speed";
  EXPECT_GT(car.transform().position().z, 60) << "and well on its way";
}

// A person of the real template arrives at a crossing with a car standing on it.
constexpr const char* kBlockedCrossingScene = R"({"objects": [
  {"name": "Walk", "components": [{"type": "WaypointPath",
    "waypoints": [[-8, 0, 30], [8, 0, 30]]}]},
  {"name": "Crossing", "transform": {"position": [0, 0, 30]}, "components": [
    {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [8.2, 2, 3]},
    {"type": "PedestrianCrossing"}]},
  {"name": "Car", "tag": "Traffic", "transform": {"position": [1.75, 0, 30]}, "components": [
    {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
    {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [1.7, 1.2, 3.9]}]},
  {"name": "Person", "template": "Pedestrian", "overrides": [
    {"object": "", "component": "PathFollower", "values": {"path": "Walk", "loops": 1}}]}
]})";

TEST_F(Town, APersonWaitsAtTheKerbWhileACarStandsOnTheCrossingAndThenCrosses) {
  Load(kBlockedCrossingScene, "Game");
  SceneObject& person = Obj("Person");
  Pedestrian& walker = *person.GetComponent<Pedestrian>();
  StepSeconds(8);
  EXPECT_TRUE(walker.waiting());
  const float kerb = person.transform().position().x;
  EXPECT_LT(kerb, -3.6f) << "stepped onto the road";
  EXPECT_GT(kerb, -4.6f) << "stopped short of the kerb";
  StepSeconds(2);
  EXPECT_EQ(person.transform().position().x, kerb) << "stood there";
  Obj("Car").SetActive(false);  // it drives off
  StepSeconds(11);
  EXPECT_FALSE(walker.waiting());
  EXPECT_NEAR(person.transform().position().x, 8, 0.1f) << "across";
}

}  // namespace
}  // namespace pl
