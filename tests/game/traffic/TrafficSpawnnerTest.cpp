// The traffic spawner: how many cars a path gets, their names and parent, and the spread of
// their start times along the path (seeded, so the draws repeat), down to paths of one car and
// of none and to followers that drive round without end.
#include "game/traffic/TrafficSpawnner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/path/PathFollower.h"
#include "engine/path/WaypointPath.h"
#include "engine/scene/SceneManager.h"
#include "support/World.h"

namespace pl {
namespace {

class Spawner : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    SceneManager::SetContentRoots({std::string(PARKLINE_SOURCE_DIR) + "/tests/content",
                                   std::string(PARKLINE_SOURCE_DIR) + "/content"});
  }
  void TearDown() override {
    World::TearDown();
    SceneManager::SetContentRoots({});
  }
  // One straight path per length (metres; the test car drives 10 m/s, so 10 m is a second),
  // filled by one spawner. `carFields` are extra values for the cars' follower.
  TrafficSpawnner& Spawn(const std::vector<float>& lengths, int traffic = 12, uint32_t seed = 1,
                         const std::string& templates = R"(["TestTrafficCar"])") {
    std::string json = R"({"objects": [)";
    std::string list;
    for (size_t i = 0; i < lengths.size(); ++i) {
      const std::string name = "Path " + std::to_string(i);
      json += R"({"name": ")" + name + R"(", "transform": {"position": [)" +
              std::to_string(i * 20) + R"(, 0, 0]}, "components": [{"type": "WaypointPath",
               "waypoints": [[0, 0, 0], [0, 0, )" +
              std::to_string(lengths[i]) + "]]}]},";
      list += (i ? ", \"" : "\"") + name + "\"";
    }
    json += R"({"name": "Traffic", "components": [{"type": "TrafficSpawnner", "_pathList": [)" +
            list + R"(], "_traffic": )" + std::to_string(traffic) + R"(, "_seed": )" +
            std::to_string(seed) + R"(, "_templateList": )" + templates + "}]}]}";
    Load(json);
    return *Obj("Traffic").GetComponent<TrafficSpawnner>();
  }
  // The gaps between consecutive start times, seconds.
  static std::vector<float> Gaps(const std::vector<float>& starts) {
    std::vector<float> gaps;
    for (size_t i = 1; i < starts.size(); ++i) gaps.push_back(starts[i] - starts[i - 1]);
    return gaps;
  }
};

TEST_F(Spawner, FillsEachPathWithAsManyCarsAsFitSpreadAtRandomGaps) {
  struct Case {
    float seconds;  // of travel along the path
    size_t cars;    // that fit, at most _traffic
    float spare;    // most extra seconds in one gap: (D - 1.5 count) / (count - 1)
  };
  const Case cases[] = {{10, 6, 0.2f}, {30, 12, 12.0f / 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    TrafficSpawnner& s = Spawn({c.seconds * 10});
    Step();
    ASSERT_EQ(s._pathFollowers.size(), 1u);
    ASSERT_EQ(s._pathFollowers[0].size(), c.cars);
    const std::vector<float>& starts = s.startTimes(0);
    ASSERT_EQ(starts.size(), c.cars);
    EXPECT_EQ(starts[0], 0);
    for (float gap : Gaps(starts)) {
      EXPECT_GE(gap, TrafficSpawnner::_vehicleSize);
      EXPECT_LE(gap, TrafficSpawnner::_vehicleSize + c.spare + 1e-5f);
    }
    EXPECT_LE(starts.back(), c.seconds - TrafficSpawnner::_vehicleSize + 1e-4f);
    // Each car took its start time before its first frame and has driven one frame since.
    for (size_t k = 0; k < c.cars; ++k) {
      const PathFollower* f = s._pathFollowers[0][k].get();
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->gameObject().name(), "TrafficItem" + std::to_string(k));
      EXPECT_EQ(f->gameObject().parent(), &Obj("Traffic"));
      EXPECT_NEAR(f->pathTime(), starts[k], 0.021f) << k;
      EXPECT_FALSE(f->isPaused());
    }
  }
}

TEST_F(Spawner, TheSameSeedGivesTheSameSpreadAndAnotherSeedAnother) {
  auto startsFor = [&](uint32_t seed) {
    TrafficSpawnner& s = Spawn({300}, 12, seed);
    Step();
    return s.startTimes(0);
  };
  const std::vector<float> a = startsFor(5);
  EXPECT_EQ(startsFor(5), a);
  EXPECT_NE(startsFor(6), a);
  // The draws spread over the spare time, not stuck at one end of it.
  const std::vector<float> gaps = Gaps(a);
  EXPECT_GT(
      *std::max_element(gaps.begin(), gaps.end()) - *std::min_element(gaps.begin(), gaps.end()),
      0.2f);
}

TEST_F(Spawner, APathOfOneCarOrOfNoneKeepsOnlyItsFirstCarAtTheStart) {
  struct Case {
    float metres;
    int traffic;
  };
  // 2 s fits one car; 1 s fits none; _traffic 0 and 1 allow none and one.
  for (const Case& c : {Case{20, 12}, Case{10, 12}, Case{300, 0}, Case{300, 1}}) {
    SCOPED_TRACE(std::to_string(c.metres) + " m, _traffic " + std::to_string(c.traffic));
    TrafficSpawnner& s = Spawn({c.metres}, c.traffic);
    Step();
    ASSERT_EQ(s._pathFollowers[0].size(), 1u);
    EXPECT_EQ(s.startTimes(0), std::vector<float>{0});
    EXPECT_FALSE(s._pathFollowers[0][0]->isPaused());
  }
}

TEST_F(Spawner, AFollowerThatDrivesRoundWithoutEndIsSpreadOverOneLap) {
  Load(R"({"objects": [
    {"name": "Loop", "components": [{"type": "WaypointPath", "closed": true,
      "waypoints": [[0, 0, 0], [0, 0, 50], [50, 0, 50], [50, 0, 0]]}]},
    {"name": "Traffic", "components": [{"type": "TrafficSpawnner", "_pathList": ["Loop"],
      "_templateList": ["TrafficHatchback"]}]}]})");
  auto& s = *Obj("Traffic").GetComponent<TrafficSpawnner>();
  Step();
  const PathFollower& first = *s._pathFollowers[0][0];
  EXPECT_TRUE(first.tween().endless());
  const float lap = first.tween().Duration(false);
  EXPECT_GT(lap, 20.0f);  // about 190 m at 8 m/s
  EXPECT_EQ(s._pathFollowers[0].size(), static_cast<size_t>(std::min(12, int(lap / 1.5f))));
  EXPECT_LE(s.startTimes(0).back(), lap - 1.5f);
}

TEST_F(Spawner, EachPathHasItsOwnCarsAndATemplateWithoutAFollowerMakesNone) {
  TrafficSpawnner& s = Spawn({100, 40});
  Step();
  ASSERT_EQ(s._pathFollowers.size(), 2u);
  EXPECT_EQ(s._pathFollowers[0].size(), 6u);
  EXPECT_EQ(s._pathFollowers[1].size(), 2u);
  EXPECT_EQ(s._pathFollowers[1][0]->path.get(), Obj("Path 1").GetComponent<WaypointPath>());
  EXPECT_EQ(Obj("Traffic").children().size(), 8u);

  TrafficSpawnner& none = Spawn({100}, 12, 1, R"([])");
  Step();
  EXPECT_TRUE(none._pathFollowers[0].empty());
  TrafficSpawnner& bad = Spawn({100}, 12, 1, R"(["TestCrate"])");
  Step();
  EXPECT_TRUE(bad._pathFollowers[0].empty());
  Step();
  EXPECT_TRUE(Obj("Traffic").children().empty()) << "the copy without a follower is removed";
}

TEST_F(Spawner, ARoutePropIsAPathAndItsSpawnerSetByOverrides) {
  // As a course builder places it: the route's own waypoints, car count, seed and cars.
  Load(R"({"objects": [{"template": "TrafficRoute", "name": "Route",
    "transform": {"position": [100, 0, 0]}, "overrides": [
      {"object": "", "component": "WaypointPath",
       "values": {"closed": false, "waypoints": [[0, 0, 0], [0, 0, 80]]}},
      {"object": "", "component": "TrafficSpawnner",
       "values": {"_traffic": 3, "_seed": 9, "_templateList": ["TestTrafficCar"]}}]}]})");
  Step();
  auto& s = *Obj("Route").GetComponent<TrafficSpawnner>();
  ASSERT_EQ(s._pathFollowers.size(), 1u);
  ASSERT_EQ(s._pathFollowers[0].size(), 3u);  // 8 s of road would take 5; the route asks for 3
  for (const auto& f : s._pathFollowers[0]) {
    EXPECT_NEAR(f->transform().position().x, 100, 1e-3f) << "on the placed route";
  }
}

}  // namespace
}  // namespace pl
