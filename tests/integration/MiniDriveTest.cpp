// The real program plays a small driving scene (tests/scenes/MiniDrive.json) headless, driven
// by scripted touches and pedals with the desktop advert bridge fixed to finish: a crash into
// the wall, the rewind bought with a video, then either giving up or parking in the bay. The
// run's trace and the SQLite store it leaves behind are read afterwards, as a player's saved
// progress would be.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/prefs/SqlitePreferencesStore.h"
#include "support/RunCommand.h"

namespace pl {
namespace {

using Json = nlohmann::json;
using Strings = std::vector<std::string>;

const std::string kSource = PARKLINE_SOURCE_DIR;
const std::string kScene = kSource + "/tests/scenes/MiniDrive.json";
constexpr int kSeededCoins = 500;

// The events that tell the story of a run; the rest (log echoes, coin refreshes) are left out.
const std::set<std::string> kStory = {"CarMoved", "CheckParking",       "SuccessfulParking",
                                      "StopCar",  "RestartByCollision", "StopGame",
                                      "Rewind",   "StartRewind",        "StopRewind"};

class MiniDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    _dir = std::filesystem::path(::testing::TempDir()) /
           ("parkline-minidrive-" + std::to_string(::getpid()));
    std::filesystem::remove_all(_dir);
    // What a player who has played a while brings to the level.
    auto store = SqlitePreferencesStore::Open(_dir / "data");
    ASSERT_TRUE(store->IsPersistent());
    store->SetInt("coins", kSeededCoins);
    store->SetInt("level_0_unlocked", 1);
  }
  void TearDown() override { std::filesystem::remove_all(_dir); }

  // Runs the program on the scene with `script` for `frames` frames; the trace, one JSON object
  // per line, is left in `trace`.
  void Play(const std::string& script, int frames) {
    const std::filesystem::path traceFile = _dir / (script + ".jsonl");
    const std::string cmd = std::string(PARKLINE_BINARY) + " --headless --mode career --level 0" +
                            " --vehicle 0 --scene " + kScene + " --data-dir " +
                            (_dir / "data").string() + " --ads finish --trace " +
                            traceFile.string() + " --input " + kSource + "/tests/integration/" +
                            script + ".json --frames " + std::to_string(frames) + " 2>&1";
    const auto [code, output] = test::RunCommand(cmd);
    ASSERT_EQ(code, 0) << cmd << "\n" << output;
    // Nothing may go wrong on the way, not even a scripted touch that found no target.
    EXPECT_EQ(output.find("[error]"), std::string::npos) << output;

    trace.clear();
    std::ifstream in(traceFile);
    std::string line;
    while (std::getline(in, line)) trace.push_back(Json::parse(line));
    ASSERT_FALSE(trace.empty());
  }

  std::unique_ptr<SqlitePreferencesStore> Store() {
    return SqlitePreferencesStore::Open(_dir / "data");
  }

  Strings Story() const {
    Strings out;
    for (const Json& r : trace) {
      if (r["kind"] == "event" && kStory.count(r["name"].get<std::string>()))
        out.push_back(r["name"]);
    }
    return out;
  }
  Strings DialogChanges() const {
    Strings out;
    for (const Json& r : trace) {
      if (r["kind"] == "dialog")
        out.push_back(r["op"].get<std::string>() + " " + std::to_string(r["number"].get<int>()));
    }
    return out;
  }
  Strings BridgeTraffic() const {
    Strings out;
    for (const Json& r : trace) {
      if (r["kind"] != "bridge") continue;
      if (r.contains("method")) out.push_back("call " + r["method"].get<std::string>());
      if (r.contains("report"))
        out.push_back("report " + r["report"].get<std::string>() + " to " +
                      r["receiver"].get<std::string>() +
                      (r["delivered"].get<bool>() ? "" : " (not delivered)"));
    }
    return out;
  }
  // Frame of the `nth` (from 0) raise of `event`; -1 when there is none.
  int FrameOf(const std::string& event, int nth = 0) const {
    for (const Json& r : trace) {
      if (r["kind"] == "event" && r["name"] == event && nth-- == 0) return r["frame"];
    }
    return -1;
  }
  // Position in the trace of the first raise of `event`.
  size_t IndexOf(const std::string& event) const {
    for (size_t i = 0; i < trace.size(); ++i) {
      if (trace[i]["kind"] == "event" && trace[i]["name"] == event) return i;
    }
    return trace.size();
  }
  std::vector<int> CoinWrites() const {
    std::vector<int> out;
    for (const Json& r : trace) {
      if (r["kind"] == "prefs" && r["key"] == "coins") out.push_back(r["value"]);
    }
    return out;
  }

  struct Verdicts {
    int tally = 0;        // the signed points booked
    int infractions = 0;  // the penalties among them
  };
  // XP verdicts booked between trace positions [from, to).
  Verdicts Booked(size_t from, size_t to) const {
    Verdicts v;
    for (size_t i = from; i < to && i < trace.size(); ++i) {
      if (trace[i]["kind"] != "xp") continue;
      const int points = trace[i]["points"];
      v.tally += points;
      v.infractions += points < 0;
    }
    return v;
  }

  // Both scripts open the same way: a crash, the rewind video, the rewind. The rewind waits for
  // the video's report, then plays the recorded drive back at the speed it was recorded, one
  // pose per physics step.
  void ExpectTheDriveWoundBack() const {
    const int press = FrameOf("CarMoved"), crash = FrameOf("RestartByCollision");
    const int rewindStart = FrameOf("StartRewind"), rewindEnd = FrameOf("StopRewind");
    ASSERT_GE(press, 0);
    ASSERT_GT(crash, press);
    ASSERT_GT(rewindStart, crash);
    ASSERT_GT(rewindEnd, rewindStart);
    EXPECT_EQ(BridgeTraffic(),
              (Strings{"call showrewardedvideo",
                       "report HandleRewardedCallbackFinished to FreeCoinsVideo"}));
    int reported = -1;
    for (const Json& r : trace) {
      if (r["kind"] == "bridge" && r.contains("report")) reported = r["frame"];
    }
    EXPECT_EQ(FrameOf("Rewind"), reported);
    EXPECT_NEAR(rewindEnd - rewindStart, crash - press, 3)
        << "the rewind should last as long as the drive it winds back";
  }

  std::vector<Json> trace;

 private:
  std::filesystem::path _dir;
};

TEST_F(MiniDrive, CrashRewindThenGivingUpCostsHundredCoins) {
  ASSERT_NO_FATAL_FAILURE(Play("MiniDriveGiveUp", 1500));

  bool sceneLoaded = false;
  for (const Json& r : trace)
    sceneLoaded = sceneLoaded || (r["kind"] == "scene" && r["name"] == "MiniDrive");
  EXPECT_TRUE(sceneLoaded);

  // Through the bay too fast to park, into the wall; wound back; the same again; given up. No
  // "StopCar" from the referee: both stops were crashes, not the penalty failure.
  EXPECT_EQ(Story(),
            (Strings{"CarMoved", "CheckParking", "RestartByCollision", "Rewind", "StartRewind",
                     "StopRewind", "CarMoved", "CheckParking", "RestartByCollision"}));
  EXPECT_EQ(DialogChanges(), (Strings{"open 2", "close 2", "open 2", "close 2", "open 3"}));
  ExpectTheDriveWoundBack();
  // Wound back to where the drive began: the second run-up to the wall is the first again.
  const int firstRunUp = FrameOf("RestartByCollision") - FrameOf("CarMoved");
  const int secondRunUp = FrameOf("RestartByCollision", 1) - FrameOf("CarMoved", 1);
  EXPECT_NEAR(secondRunUp, firstRunUp, 3);

  // Giving up is paid once, from the seeded balance, and stays paid after the program ends.
  EXPECT_EQ(CoinWrites(), (std::vector<int>{kSeededCoins - 100}));
  auto store = Store();
  EXPECT_EQ(store->GetInt("coins", 0), kSeededCoins - 100);
  EXPECT_FALSE(store->HasKey("level_0_completed"));
  EXPECT_FALSE(store->HasKey("level_0_stars"));
}

TEST_F(MiniDrive, ParkingAfterARewindSettlesOnlyThePointsSinceTheRewind) {
  ASSERT_NO_FATAL_FAILURE(Play("MiniDrivePark", 1600));

  EXPECT_EQ(Story(),
            (Strings{"CarMoved", "CheckParking", "RestartByCollision", "Rewind", "StartRewind",
                     "StopRewind", "CarMoved", "CheckParking", "SuccessfulParking"}));
  EXPECT_EQ(DialogChanges(), (Strings{"open 2", "close 2", "open 4"}));
  ExpectTheDriveWoundBack();

  // The first drive booked penalties (no seat belt, too fast); the belt was buckled during the
  // rewind and the second drive stayed below the limit.
  const size_t rewound = IndexOf("StopRewind");
  const Verdicts before = Booked(0, rewound);
  const Verdicts after = Booked(rewound, trace.size());
  ASSERT_LT(before.tally, 0) << "without penalties before the crash the reset would not show";
  EXPECT_EQ(after.infractions, 0);

  // The settlement counts only the attempt since the rewind: 3 stars, its tally paid.
  auto store = Store();
  EXPECT_EQ(store->GetInt("level_0_stars", -1), 3);
  EXPECT_EQ(store->GetInt("level_0_completed", 0), 1);
  EXPECT_EQ(store->GetInt("level_1_unlocked", 0), 1);
  EXPECT_EQ(store->GetInt("coins", 0), kSeededCoins + after.tally);
  EXPECT_EQ(CoinWrites(), (std::vector<int>{kSeededCoins + after.tally}))
      << "paid once, when the completed dialog opened";
}

}  // namespace
}  // namespace pl
