// Whole runs of the built game, headless, on the real scenes of content/: each lesson driven to
// the end by the autopilot, a crash with and without the rewind, and the first start. Each
// reads what the run left behind: its trace (one JSON object a line) and its SQLite store.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/SqlitePreferencesStore.h"
#include "game/courses/CourseBuilder.h"
#include "game/level/LessonList.h"
#include "support/RunCommand.h"

namespace pl {
namespace {

using Json = nlohmann::json;

// A run's own data folder and trace, removed afterwards.
class GameRun {
 public:
  explicit GameRun(const std::string& name)
      : _dir(std::filesystem::path(::testing::TempDir()) /
             ("parkline-e2e-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
  }
  ~GameRun() { std::filesystem::remove_all(_dir); }
  const std::filesystem::path& dir() const { return _dir; }
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // Runs parkline with `args` plus this run's data folder and trace; `env` goes before it
  // ("NAME=value ..."). Returns the exit code; the output is kept for messages.
  int Parkline(const std::string& args, const std::string& env = "") {
    const std::string cmd = env + (env.empty() ? "" : " ") + std::string(PARKLINE_BINARY) +
                            " --headless " + args + " --data-dir " + _dir.string() + " --trace " +
                            TracePath() + " 2>&1";
    test::RunResult r = test::RunCommand(cmd);
    output = std::move(r.output);
    return r.code;
  }

  std::vector<Json> Trace() const {
    std::vector<Json> records;
    std::ifstream in(TracePath());
    std::string line;
    while (std::getline(in, line)) records.push_back(Json::parse(line));
    return records;
  }

  int Stored(const std::string& key, int absent = -999) const {
    auto store = SqlitePreferencesStore::Open(_dir);
    return store->GetInt(key, absent);
  }

  std::string Write(const std::string& file, const std::string& text) const {
    const std::string path = (_dir / file).string();
    std::ofstream(path) << text;
    return path;
  }

  std::string output;

 private:
  std::string TracePath() const { return (_dir / "trace.jsonl").string(); }
  std::filesystem::path _dir;
};

bool IsEvent(const Json& r, const std::string& name) {
  return r.value("kind", "") == "event" && r.value("name", "") == name;
}
bool IsDialog(const Json& r, const std::string& op, int number) {
  return r.value("kind", "") == "dialog" && r.value("op", "") == op &&
         r.value("number", -1) == number;
}

// Position of the first record from `from` on that `match` accepts; npos when none.
template <typename Match>
size_t Find(const std::vector<Json>& trace, Match&& match, size_t from = 0) {
  for (size_t i = from; i < trace.size(); ++i) {
    if (match(trace[i])) return i;
  }
  return std::string::npos;
}

// A lesson's target time in seconds, read from its course file ("hh:mm:ss"); 0 when unreadable.
double TargetSeconds(int level) {
  const std::string file =
      CourseBuilder::FileOf(LessonList::All().at(static_cast<size_t>(level)).course);
  std::ifstream in(file);
  if (!in) return 0;
  const Json course = Json::parse(in, nullptr, false);
  if (!course.is_object() || !course.contains("targetTime")) return 0;
  int h = 0, m = 0, sec = 0;
  if (std::sscanf(course["targetTime"].get<std::string>().c_str(), "%d:%d:%d", &h, &m, &sec) != 3)
    return 0;
  return h * 3600.0 + m * 60.0 + sec;
}

class AutopilotLesson : public ::testing::TestWithParam<int> {};

TEST_P(AutopilotLesson, TheAutopilotCompletesItWithThreeStarsAndIsPaid) {
  const int level = GetParam();
  GameRun run("lesson" + std::to_string(level));
  // Driven by its own block's vehicle.
  const int vehicle = pl::LessonList::All().at(static_cast<size_t>(level)).vehicle;
  const int code = run.Parkline("--scene Game --mode career --level " + std::to_string(level) +
                                " --vehicle " + std::to_string(vehicle) +
                                " --autopilot --until SuccessfulParking --seconds 300");
  ASSERT_EQ(code, 0) << run.output;

  const std::vector<Json> trace = run.Trace();
  const size_t parked = Find(trace, [](const Json& r) { return IsEvent(r, "SuccessfulParking"); });
  ASSERT_NE(parked, std::string::npos) << run.output;
  EXPECT_NE(Find(
                trace, [](const Json& r) { return IsDialog(r, "open", 4); }, parked),
            std::string::npos)
      << "the completed dialog opens on the parking";
  EXPECT_EQ(Find(trace, [](const Json& r) { return IsEvent(r, "RestartByCollision"); }),
            std::string::npos)
      << "a clean run";
  const size_t moved = Find(trace, [](const Json& r) { return IsEvent(r, "CarMoved"); });
  ASSERT_LT(moved, parked) << "started by a press on the gas control";

  // Inside the lesson's target time, from the first press on the gas to the parking.
  const double drive =
      trace[parked].at("time").get<double>() - trace[moved].at("time").get<double>();
  const double target = TargetSeconds(level);
  std::printf("lesson %d: the autopilot parked after %.1f s (target %.0f s)\n", level + 1, drive,
              target);
  EXPECT_GT(target, 0);
  EXPECT_LE(drive, target) << "slower than the lesson's target time";

  // The settlement: the run's points (its XP lines) paid into the coins of a fresh store.
  int points = 0;
  for (const Json& r : trace) {
    if (r.value("kind", "") != "xp") continue;
    points += r.at("points").get<int>();
    EXPECT_GT(r.at("points").get<int>(), 0) << "no penalty: " << r.dump();
  }
  EXPECT_GT(points, 0) << "every lesson has rules to earn points by";
  const std::string prefix = "level_" + std::to_string(level);
  EXPECT_EQ(run.Stored(prefix + "_completed"), 1);
  EXPECT_EQ(run.Stored(prefix + "_stars"), 3);
  EXPECT_EQ(run.Stored("level_" + std::to_string(level + 1) + "_unlocked"), 1);
  EXPECT_EQ(run.Stored("coins"), points);
  EXPECT_NE(Find(
                trace,
                [](const Json& r) {
                  return r.value("kind", "") == "prefs" && r.value("key", "") == "coins";
                },
                parked),
            std::string::npos)
      << "the coins were written by the settlement";
  // ... in one batch with the stars, the completion and the next unlock.
  const auto batch = [](const char* op) {
    return [op](const Json& r) {
      return r.value("kind", "") == "prefsBatch" && r.value("op", "") == op;
    };
  };
  const size_t begin = Find(trace, batch("begin"), parked);
  const size_t commit = Find(trace, batch("commit"), begin);
  ASSERT_NE(commit, std::string::npos);
  for (const std::string& key :
       {prefix + "_stars", prefix + "_completed",
        "level_" + std::to_string(level + 1) + "_unlocked", std::string("coins")}) {
    const size_t write = Find(
        trace,
        [&](const Json& r) { return r.value("kind", "") == "prefs" && r.value("key", "") == key; },
        parked);
    EXPECT_TRUE(write > begin && write < commit) << key << " is outside the settlement's batch";
  }
}

// Every lesson of the lesson list that can be played (a broken list fails the content tests).
int PlayableLessons() {
  try {
    return pl::LessonList::PlayableCount();
  } catch (const std::exception&) {
    return 0;
  }
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, AutopilotLesson, ::testing::Range(0, PlayableLessons()),
                         [](const auto& info) {
                           return "Lesson" + std::to_string(info.param + 1);
                         });

// The autopilot aims at the nearest solid when this is set (for crash runs only).
constexpr const char* kCrash = "PARKLINE_AUTOPILOT_CRASH=1";
constexpr const char* kCrashRun = "--scene Game --mode career --level 0 --autopilot";

TEST(EndToEnd, ACrashOpensThePreCrashDialog) {
  GameRun run("crash");
  ASSERT_EQ(run.Parkline(std::string(kCrashRun) + " --seconds 20", kCrash), 0) << run.output;
  const std::vector<Json> trace = run.Trace();
  const size_t crash = Find(trace, [](const Json& r) { return IsEvent(r, "RestartByCollision"); });
  ASSERT_NE(crash, std::string::npos) << run.output;
  EXPECT_NE(Find(
                trace, [](const Json& r) { return IsDialog(r, "open", 2); }, crash),
            std::string::npos);
  EXPECT_EQ(Find(trace, [](const Json& r) { return IsEvent(r, "SuccessfulParking"); }),
            std::string::npos);
}

TEST(EndToEnd, AfterACrashAWatchedVideoWindsTheRunBack) {
  // A first run finds when the crash happens; the second presses the pre-crash dialog's rewind
  // button a second later, with the advert set to play to the end (five seconds), and runs on
  // until the autopilot has taken the car back.
  GameRun probe("rewind-probe");
  ASSERT_EQ(
      probe.Parkline(std::string(kCrashRun) + " --until RestartByCollision --seconds 60", kCrash),
      0)
      << probe.output;
  const std::vector<Json> first = probe.Trace();
  const size_t crashAt =
      Find(first, [](const Json& r) { return IsEvent(r, "RestartByCollision"); });
  ASSERT_NE(crashAt, std::string::npos);
  const double pressAt = first[crashAt].at("time").get<double>() + 1.0;

  GameRun run("rewind");
  const std::string script = run.Write("rewind.json", R"([{"time": )" + std::to_string(pressAt) +
                                                          R"(, "kind": "click",
                                   "target": "Dialogs Canvas/Holder/PreCrash/Rewind"}])");
  ASSERT_EQ(run.Parkline(std::string(kCrashRun) + " --ads finish --input " + script +
                             " --seconds " + std::to_string(pressAt + 12),
                         kCrash),
            0)
      << run.output;
  const std::vector<Json> trace = run.Trace();
  size_t at = Find(trace, [](const Json& r) { return IsDialog(r, "open", 2); });
  ASSERT_NE(at, std::string::npos);
  const auto bridge = [](const char* key, const char* value) {
    return
        [=](const Json& r) { return r.value("kind", "") == "bridge" && r.value(key, "") == value; };
  };
  at = Find(trace, bridge("method", "showrewardedvideo"), at);
  ASSERT_NE(at, std::string::npos) << "the rewind asks for a rewarded video";
  at = Find(trace, bridge("report", "HandleRewardedCallbackFinished"), at);
  ASSERT_NE(at, std::string::npos);
  at = Find(
      trace, [](const Json& r) { return IsEvent(r, "Rewind"); }, at);
  ASSERT_NE(at, std::string::npos) << "the finished video winds the run back";
  const size_t start = Find(
      trace, [](const Json& r) { return IsEvent(r, "StartRewind"); }, at);
  const size_t stop = Find(
      trace, [](const Json& r) { return IsEvent(r, "StopRewind"); }, at);
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(stop, std::string::npos) << "and hands the car back";
  // The drive up to the crash (about a second and a half) is played back, not skipped.
  EXPECT_GT(trace[stop].at("time").get<double>() - trace[start].at("time").get<double>(), 0.5);
  EXPECT_NE(Find(
                trace, [](const Json& r) { return IsEvent(r, "CarMoved"); }, stop),
            std::string::npos)
      << "the autopilot drives on after the rewind";
}

TEST(EndToEnd, TheFirstStartSetsUpAndGoesToTheGarage) {
  GameRun run("first-start");
  ASSERT_EQ(run.Parkline("--seconds 3"), 0) << run.output;
  EXPECT_EQ(run.Stored("firstrun"), 1);
  EXPECT_EQ(run.Stored("level_0_unlocked"), 1);
  EXPECT_EQ(run.Stored("vehicle_0_unlocked"), 1);
  EXPECT_EQ(run.Stored("steering_option"), 0);
  const std::vector<Json> trace = run.Trace();
  const size_t garage = Find(trace, [](const Json& r) {
    return r.value("kind", "") == "scene" && r.value("name", "") == "Garage";
  });
  ASSERT_NE(garage, std::string::npos) << run.output;
  EXPECT_NE(Find(trace,
                 [](const Json& r) {
                   return r.value("kind", "") == "prefs" && r.value("key", "") == "firstrun";
                 }),
            std::string::npos);
  EXPECT_LT(Find(trace,
                 [](const Json& r) {
                   return r.value("kind", "") == "prefs" && r.value("key", "") == "firstrun";
                 }),
            garage)
      << "set up before the garage loads";
}

// Lesson 1 with every view button of the driving screen pressed on the way: each view shows the
// orbit rig, the back button and the camera button's second press hand back to the follow
// camera, and the autopilot still parks with three stars.
TEST(EndToEnd, EveryCameraViewOnTheWayStillEndsWithThreeStars) {
  GameRun run("camera-views");
  const struct {
    int frame;
    const char* button;
  } presses[] = {{120, "Left"}, {300, "Right"},  {480, "Top"},
                 {660, "Back"}, {900, "Camera"}, {1140, "Camera"}};
  std::string script = "[";
  for (const auto& p : presses) {
    script += std::string(script.size() > 1 ? ",\n" : "") + R"({"frame": )" +
              std::to_string(p.frame) + R"(, "kind": "click", "target": "HUD/Camera Views/)" +
              p.button + R"("})";
  }
  script += "]";
  const std::string input = run.Write("views.json", script);
  ASSERT_EQ(run.Parkline("--scene Game --mode career --level 0 --autopilot --input " + input +
                         " --until SuccessfulParking --seconds 300"),
            0)
      << run.output;
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;

  // The camera events after the level start, each with the frame it was raised in.
  const std::vector<Json> trace = run.Trace();
  const size_t parked = Find(trace, [](const Json& r) { return IsEvent(r, "SuccessfulParking"); });
  ASSERT_NE(parked, std::string::npos) << run.output;
  std::vector<std::pair<std::string, int>> camera;
  for (const Json& r : trace) {
    const std::string name = r.value("name", "");
    if (r.value("kind", "") == "event" && r.at("frame").get<int>() > 0 &&
        (name == "ShowOrbitCamera" || name == "HideOrbitCamera"))
      camera.emplace_back(name, r.at("frame").get<int>());
  }
  const std::vector<std::string> expected = {"ShowOrbitCamera", "ShowOrbitCamera",
                                             "ShowOrbitCamera", "HideOrbitCamera",
                                             "ShowOrbitCamera", "HideOrbitCamera"};
  ASSERT_EQ(camera.size(), expected.size()) << run.output;
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(camera[i].first, expected[i]) << i;
  EXPECT_EQ(camera[0].second, 121) << "the left view shows on the press";
  EXPECT_GT(camera[3].second, 661) << "back: the rig turns round before the hand-over";
  EXPECT_LT(camera[3].second, 900);
  EXPECT_GT(camera[5].second, 1141);
  EXPECT_LT(camera[5].second, static_cast<int>(trace[parked].at("frame").get<int>()));

  EXPECT_EQ(Find(trace, [](const Json& r) { return IsEvent(r, "RestartByCollision"); }),
            std::string::npos);
  EXPECT_EQ(run.Stored("level_0_completed"), 1);
  EXPECT_EQ(run.Stored("level_0_stars"), 3);
}

// The player moved the gas to J in the settings: in a real lesson the arrow key no longer starts
// the car and J does; Tab, the pause key, opens the pause dialog and a second press resumes.
TEST(EndToEnd, ARemappedKeyDrivesTheCarAndThePauseKeyPausesAndResumes) {
  GameRun run("remap");
  {
    auto store = SqlitePreferencesStore::Open(::testing::TempDir() + "/parkline-e2e-remap-" +
                                              std::to_string(::getpid()));
    store->SetString("binding_gas_keys", "J");
    store->SetString("binding_gas_pad", "");
  }
  const std::string input = run.Write("input.json", R"([
    {"frame": 20, "kind": "keyDown", "key": "Up"}, {"frame": 60, "kind": "keyUp", "key": "Up"},
    {"frame": 80, "kind": "keyDown", "key": "J"}, {"frame": 140, "kind": "keyUp", "key": "J"},
    {"frame": 160, "kind": "keyPress", "key": "Tab"},
    {"frame": 200, "kind": "keyPress", "key": "Tab"}])");
  ASSERT_EQ(run.Parkline("--scene Game --mode career --level 0 --frames 230 --input " + input), 0)
      << run.output;
  const std::vector<Json> trace = run.Trace();
  const size_t moved = Find(trace, [](const Json& r) { return IsEvent(r, "CarMoved"); });
  ASSERT_NE(moved, std::string::npos) << run.output;
  EXPECT_GE(trace[moved].value("frame", -1), 80);
  const size_t paused = Find(
      trace, [](const Json& r) { return IsDialog(r, "open", 6); }, moved);
  ASSERT_NE(paused, std::string::npos);
  EXPECT_GE(trace[paused].value("frame", -1), 160);
  const size_t resumed = Find(
      trace, [](const Json& r) { return IsEvent(r, "ResumeGame"); }, paused);
  ASSERT_NE(resumed, std::string::npos);
  EXPECT_GE(trace[resumed].value("frame", -1), 200);
  // One press, one dialog: the second press resumed and did not open the dialog again.
  EXPECT_EQ(Find(
                trace, [](const Json& r) { return IsDialog(r, "open", 6); }, resumed),
            std::string::npos);
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

// The whole progression on one installation, each step a run of its own as a player would
// come back to the game: coins earned in lessons by the autopilot, the forklift bought with
// them in the garage, the bus unlocked by watching videos, and a lesson started from the level
// list with the forklift. The store is read after every step.
TEST(EndToEnd, CoinsBuyTheForkliftVideosUnlockTheBusAndTheForkliftDrivesALesson) {
  GameRun run("progression");
  ASSERT_EQ(run.Parkline("--seconds 1"), 0) << run.output;  // the first start
  const auto xpOf = [](const std::vector<Json>& trace) {
    int points = 0;
    for (const Json& r : trace) {
      if (r.value("kind", "") == "xp") points += r.at("points").get<int>();
    }
    return points;
  };
  const auto writes = [](const std::vector<Json>& trace, const std::string& key) {
    std::vector<int> values;
    for (const Json& r : trace) {
      if (r.value("kind", "") == "prefs" && r.value("key", "") == key)
        values.push_back(r.at("value").get<int>());
    }
    return values;
  };

  // 1. Lessons driven by the autopilot pay their points into the coins.
  int coins = 0;
  for (int level : {0, 1, 2, 0, 1, 2, 1}) {
    SCOPED_TRACE(level);
    ASSERT_EQ(run.Parkline("--scene Game --mode career --level " + std::to_string(level) +
                           " --autopilot --until SuccessfulParking --seconds 300"),
              0)
        << run.output;
    coins += xpOf(run.Trace());
    EXPECT_EQ(run.Stored("coins"), coins);
  }
  ASSERT_GE(coins, 500) << "enough for the forklift";

  // 2. The forklift (vehicle 1, 500 coins) bought in the garage: to it, then BUY.
  const std::string buy = run.Write("buy.json", R"([
    {"time": 0.5, "kind": "click", "target": "Canvas/Next"},
    {"time": 1.0, "kind": "click", "target": "Canvas/Price/Unlock"}])");
  ASSERT_EQ(run.Parkline("--scene Garage --seconds 2 --input " + buy), 0) << run.output;
  EXPECT_EQ(run.Stored("vehicle_1_unlocked"), 1);
  coins -= 500;
  EXPECT_EQ(run.Stored("coins"), coins);
  EXPECT_EQ(writes(run.Trace(), "coins"), (std::vector<int>{coins})) << "charged once";
  EXPECT_EQ(run.Stored("vehicle_2_unlocked"), -999);

  // 3. The bus (vehicle 2, three videos) unlocked by watching them to the end; no coins move.
  const std::string videos = run.Write("videos.json", R"([
    {"time": 0.5, "kind": "click", "target": "Canvas/Next"},
    {"time": 0.8, "kind": "click", "target": "Canvas/Next"},
    {"time": 1.5, "kind": "click", "target": "Canvas/Video Box/Watch"},
    {"time": 9.0, "kind": "click", "target": "Canvas/Video Box/Watch"},
    {"time": 17.0, "kind": "click", "target": "Canvas/Video Box/Watch"}])");
  ASSERT_EQ(run.Parkline("--scene Garage --ads finish --seconds 25 --input " + videos), 0)
      << run.output;
  std::vector<Json> trace = run.Trace();
  EXPECT_EQ(writes(trace, "vehicle_2_video_unlock"), (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(run.Stored("vehicle_2_unlocked"), 1);
  EXPECT_EQ(run.Stored("coins"), coins);
  EXPECT_TRUE(writes(trace, "coins").empty());

  // 4. With the forklift on show: PLAY, CAREER, the second lesson, and the autopilot drives it.
  const std::string career = run.Write("career.json", R"([
    {"time": 0.5, "kind": "click", "target": "Canvas/Next"},
    {"time": 1.0, "kind": "click", "target": "Canvas/Play"},
    {"time": 1.5, "kind": "click", "target": "Dialogs Canvas/Holder/Play Dialog/Career"},
    {"time": 2.5, "kind": "click", "target": "Canvas/Lessons/City Car Lessons/2"}])");
  ASSERT_EQ(run.Parkline("--scene Garage --ads finish --autopilot --until SuccessfulParking "
                         "--seconds 120 --input " +
                         career),
            0)
      << run.output;
  trace = run.Trace();
  std::vector<std::string> scenes;
  for (const Json& r : trace) {
    if (r.value("kind", "") == "scene") scenes.push_back(r.at("name").get<std::string>());
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Garage", "Missions", "Game"}));
  EXPECT_EQ(run.Stored("selected_vehicle"), 1);
  EXPECT_EQ(run.Stored("selected_level"), 1);
  EXPECT_NE(Find(trace, [](const Json& r) { return IsEvent(r, "SuccessfulParking"); }),
            std::string::npos);
  EXPECT_EQ(run.Stored("coins"), coins + xpOf(trace));
}

// The first lesson started with each of the four vehicles: the chosen one is placed and driven
// (its own wheelbase and turning radius), and it parks without a crash.
class VehicleLesson : public ::testing::TestWithParam<std::pair<int, const char*>> {};

TEST_P(VehicleLesson, TheFirstLessonWorksWithIt) {
  const auto [vehicle, name] = GetParam();
  GameRun run(std::string("vehicle-") + name);
  ASSERT_EQ(
      run.Parkline("--scene Game --mode career --level 0 --vehicle " + std::to_string(vehicle) +
                   " --autopilot --until SuccessfulParking --seconds 150"),
      0)
      << run.output;
  const std::vector<Json> trace = run.Trace();
  const std::string driving = std::string("driving ") + name + " (";
  EXPECT_NE(Find(trace,
                 [&](const Json& r) {
                   return r.value("kind", "") == "log" &&
                          r.value("text", "").find(driving) != std::string::npos;
                 }),
            std::string::npos)
      << "the " << name << " is the vehicle on the course";
  EXPECT_NE(Find(trace, [](const Json& r) { return IsEvent(r, "SuccessfulParking"); }),
            std::string::npos);
  EXPECT_EQ(Find(trace, [](const Json& r) { return IsEvent(r, "RestartByCollision"); }),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, VehicleLesson,
                         ::testing::Values(std::make_pair(0, "Car"), std::make_pair(1, "Forklift"),
                                           std::make_pair(2, "Bus"), std::make_pair(3, "Truck")),
                         [](const auto& info) { return std::string(info.param.second); });

// Headless, the level timer runs on the frames' time: lesson 1 (target one minute) left idle
// after one press on the gas fails on time three minutes of game time later, on any machine.
TEST(EndToEnd, HeadlessAnIdleLessonFailsOnTimeAtThreeTimesTheTarget) {
  GameRun run("idle-timeout");
  const std::string script = run.Write("press.json", R"([
    {"frame": 10, "kind": "click", "target": "HUD/Seat Belt"},
    {"frame": 30, "kind": "axis", "name": "Throttle", "value": 1},
    {"frame": 31, "kind": "axis", "name": "Throttle", "value": 0}])");
  ASSERT_EQ(run.Parkline("--scene Game --mode career --level 0 --input " + script +
                         " --until StopGame --seconds 400"),
            0)
      << run.output;
  const std::vector<Json> trace = run.Trace();
  const size_t moved = Find(trace, [](const Json& r) { return IsEvent(r, "CarMoved"); });
  const size_t stopped = Find(trace, [](const Json& r) { return IsEvent(r, "StopGame"); });
  ASSERT_NE(moved, std::string::npos);
  ASSERT_NE(stopped, std::string::npos);
  const double waited =
      trace[stopped].at("time").get<double>() - trace[moved].at("time").get<double>();
  EXPECT_NEAR(waited, 180.0, 1.5 / 60.0);
}

// A stored selection outside the content (from an older or damaged store) must not strand
// the run: an unknown vehicle becomes the first one, an unknown lesson leads to the list.
TEST(EndToEnd, AStoredSelectionOutsideTheContentFallsBackWithOneLogLine) {
  const auto warnings = [](const std::vector<Json>& trace, const std::string& about) {
    int n = 0;
    for (const Json& r : trace) {
      n += r.value("kind", "") == "log" && r.value("text", "").find(about) != std::string::npos;
    }
    return n;
  };
  // The command line refuses such numbers, so the store is given them directly.
  GameRun vehicle("bad-vehicle");
  SqlitePreferencesStore::Open(vehicle.dir())->SetInt("selected_vehicle", 7);
  ASSERT_EQ(vehicle.Parkline("--scene Game --mode career --level 0 --autopilot "
                             "--until SuccessfulParking --seconds 300"),
            0)
      << vehicle.output;
  EXPECT_EQ(warnings(vehicle.Trace(), "selected_vehicle 7"), 1);
  EXPECT_EQ(vehicle.Stored("selected_vehicle"), 0);

  GameRun level("bad-level");
  SqlitePreferencesStore::Open(level.dir())->SetInt("selected_level", 99);
  ASSERT_EQ(level.Parkline("--scene Game --mode career --seconds 2"), 0) << level.output;
  const std::vector<Json> trace = level.Trace();
  EXPECT_EQ(warnings(trace, "selected_level 99"), 1);
  EXPECT_NE(Find(trace,
                 [](const Json& r) {
                   return r.value("kind", "") == "scene" && r.value("name", "") == "Missions";
                 }),
            std::string::npos)
      << "back to the lessons list";
}

// A store that cannot be written this run is said once on screen, across the scene changes
// of the start-up; a healthy one says nothing.
TEST(EndToEnd, AStoreThatCannotBeWrittenIsToldOnceOnScreen) {
  const auto told = [](const std::vector<Json>& trace) {
    int n = 0;
    for (const Json& r : trace) {
      n += r.value("kind", "") == "log" &&
           r.value("text", "").find("Shown to the player") != std::string::npos;
    }
    return n;
  };
  GameRun healthy("notice-healthy");
  ASSERT_EQ(healthy.Parkline("--seconds 3"), 0) << healthy.output;
  EXPECT_EQ(told(healthy.Trace()), 0);

  GameRun blocked("notice-blocked");
  std::filesystem::create_directory(
      std::filesystem::path(blocked.Write("unused", "")).parent_path() / "prefs.db");
  ASSERT_EQ(blocked.Parkline("--seconds 3"), 0) << blocked.output;
  const std::vector<Json> trace = blocked.Trace();
  EXPECT_EQ(told(trace), 1);
  EXPECT_NE(Find(trace,
                 [](const Json& r) {
                   return r.value("kind", "") == "scene" && r.value("name", "") == "Garage";
                 }),
            std::string::npos);
}

// A recorded drive replays to the bit: the same hash on every run (the one stored beside the
// recording), and a different one when a single input changes.
TEST(EndToEnd, AReplayedDriveEndsWithTheStoredHashAndOneChangedInputChangesIt) {
  const std::string dir = std::string(PARKLINE_SOURCE_DIR) + "/tests/replays/";
  std::ifstream recordingFile(dir + "lesson1.json");
  const std::string recording((std::istreambuf_iterator<char>(recordingFile)),
                              std::istreambuf_iterator<char>());
  std::ifstream hashFile(dir + "lesson1.hash");
  std::string stored;
  hashFile >> stored;
  ASSERT_FALSE(recording.empty());
  ASSERT_EQ(stored.size(), 16u);

  const auto hashOf = [](const std::string& name, const std::string& script) {
    GameRun run(name);
    const std::string file = run.Write("drive.json", script);
    EXPECT_EQ(
        run.Parkline("--scene Game --mode career --level 0 --seconds 12 --hash --input " + file), 0)
        << run.output;
    const size_t at = run.output.find("\nhash ");
    return at == std::string::npos ? std::string("<none>") : run.output.substr(at + 6, 16);
  };
  EXPECT_EQ(hashOf("replay-a", recording), stored);
  EXPECT_EQ(hashOf("replay-b", recording), stored);

  std::string changed = recording;
  const size_t steer = changed.find(R"("value": 0.35)");
  ASSERT_NE(steer, std::string::npos);
  changed.replace(steer, 13, R"("value": 0.36)");
  EXPECT_NE(hashOf("replay-changed", changed), stored);
}

// Free driving in the town, by the program as a player starts it: full gas up the ring road into
// the back of the traffic ahead (in a lesson that is a crash: PracticeTrafficTest). Nothing is
// scored, and running into cars ends nothing.
TEST(EndToEnd, AFreeDriveIntoTrafficIsNeitherScoredNorEnded) {
  GameRun run("free-drive");
  const std::string input = run.Write("gas.json", R"([
 {"time": 0.5, "kind": "axis", "name": "Throttle", "value": 1}
])");
  ASSERT_EQ(run.Parkline("--scene Game --mode free --seconds 25 --input " + input), 0)
      << run.output;
  const std::vector<Json> trace = run.Trace();
  EXPECT_NE(Find(trace, [](const Json& r) { return IsEvent(r, "LevelSetup"); }), std::string::npos);
  EXPECT_NE(Find(trace, [](const Json& r) { return IsEvent(r, "CarMoved"); }), std::string::npos);
  EXPECT_EQ(Find(trace, [](const Json& r) { return IsEvent(r, "RestartByCollision"); }),
            std::string::npos);
  EXPECT_EQ(Find(trace, [](const Json& r) { return r.value("kind", "") == "xp"; }),
            std::string::npos);
}

}  // namespace
}  // namespace pl
