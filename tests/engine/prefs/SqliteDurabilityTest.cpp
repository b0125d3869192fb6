// What the desktop store promises about the disk: a write that returned survives the game
// being killed at any moment, and a write the disk refuses is logged while what was stored
// before stays intact. Both run the store in a forked child, as the game would run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <random>
#include <thread>

#include "engine/log/Log.h"
#include "engine/prefs/PrefsTestSupport.h"
#include "engine/prefs/SqlitePreferencesStore.h"
#include "game/core/SaveSystem.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using test::RawDb;
using test::TempFolder;

// One write the child saw return: characteristic "w<index>" of vehicle <round> holds
// Value(round, index), and the coin total read back right after it.
struct Report {
  int32_t round;
  int32_t index;
  int32_t coins;
};

int Value(int round, int index) {
  return index * 7 + round;
}

std::string CharacteristicKey(int round, int index) {
  return "vehicle_" + std::to_string(round) + "_w" + std::to_string(index);
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, bytes, size);
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

constexpr int32_t kReady = -1;  // index of the report sent once the store is open

[[noreturn]] void RunWriter(const fs::path& folder, int round, int reportFd) {
  PreferencesStore::Install(SqlitePreferencesStore::Open(folder));
  const Report ready{round, kReady, SaveSystem::GetCurrentPoints()};
  if (!WriteAll(reportFd, &ready, sizeof ready)) _exit(3);
  for (int index = 0;; ++index) {
    SaveSystem::SetCharacteristic(round, "w" + std::to_string(index), Value(round, index));
    SaveSystem::AddPoints(1, false);
    const Report report{round, index, SaveSystem::GetCurrentPoints()};
    if (!WriteAll(reportFd, &report, sizeof report)) _exit(3);
  }
}

bool ReadReport(int fd, Report& report) {
  size_t have = 0;
  while (have < sizeof report) {
    ssize_t n = ::read(fd, reinterpret_cast<char*>(&report) + have, sizeof report - have);
    if (n <= 0) return false;
    have += static_cast<size_t>(n);
  }
  return true;
}

// The writes the child reported, without its ready marker.
std::vector<Report> ReadReports(int fd) {
  std::vector<Report> reports;
  Report report;
  while (ReadReport(fd, report)) {
    if (report.index != kReady) reports.push_back(report);
  }
  return reports;
}

TEST(SqliteDurabilityTest, EveryWriteThatReturnedSurvivesAKillAtAnyMoment) {
  TempFolder temp;
  PreferencesStore::Install(nullptr);  // the child must not inherit an open database
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delayUs(0, 30000);
  constexpr int kRounds = 40;
  int roundsWithWrites = 0;
  size_t writesChecked = 0;
  int lastCoins = 0;

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      RunWriter(temp.path, round, fds[1]);
    }
    ::close(fds[1]);
    // Every fourth kill may land while the store opens (and recovers the last kill's WAL);
    // the others land among the writes, however slow the machine is to start the child.
    Report ready{};
    if (round % 4 != 0 && !ReadReport(fds[0], ready)) {
      ::waitpid(pid, nullptr, 0);
      FAIL() << "writer died before opening the store";
    }
    // On a loaded machine the first write can take longer than any fixed delay: for these
    // rounds wait for it, so that the kill lands among the writes.
    Report first{};
    const bool gotFirst = round % 4 != 0 && ReadReport(fds[0], first);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random) / (round % 4 ? 1 : 3)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended early";
    std::vector<Report> reports = ReadReports(fds[0]);
    if (gotFirst) reports.insert(reports.begin(), first);
    ::close(fds[0]);

    // A kill before the first open finished leaves no database yet.
    if (reports.empty() && !fs::exists(temp.path / "prefs.db")) continue;
    RawDb raw(temp.path / "prefs.db");
    ASSERT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
    for (const Report& report : reports) {
      ASSERT_EQ(raw.Text("SELECT value FROM prefs WHERE key = ?1 AND type = 'int'",
                         CharacteristicKey(report.round, report.index)),
                std::to_string(Value(report.round, report.index)))
          << "write " << report.index << " returned but is gone";
    }
    // The coin total is at the last reported value, or one further when the kill came after
    // the next increment returned but before it was reported.
    const std::string coinsText = raw.Text("SELECT value FROM prefs WHERE key = 'coins'");
    const bool noCoins =
        coinsText == "<no row>" || coinsText.find("no such table") != std::string::npos;
    const int coins = noCoins ? 0 : std::stoi(coinsText);
    const int reported = reports.empty() ? lastCoins : reports.back().coins;
    EXPECT_TRUE(coins == reported || coins == reported + 1)
        << "coins " << coins << ", last reported " << reported;
    EXPECT_GE(coins, lastCoins);
    lastCoins = coins;
    if (!reports.empty()) ++roundsWithWrites;
    writesChecked += reports.size();
  }
  // Kills must land among writes for the test to mean anything.
  EXPECT_GE(roundsWithWrites, kRounds / 2) << writesChecked << " writes checked";
}

// What the child that hits the file-size limit saw, sent back over a pipe.
struct LimitReport {
  int32_t errorLines;
  bool namedCoins;
  bool namedPlate;
  bool hadSqliteMessage;
  int32_t coinsAfter;
  int32_t starsAfter;
  char plateAfter[16];
};

TEST(SqliteDurabilityTest, AWriteTheDiskRefusesIsLoggedAndEarlierProgressStays) {
  TempFolder temp;
  PreferencesStore::Install(SqlitePreferencesStore::Open(temp.path));
  SaveSystem::AddPoints(500, false);
  SaveSystem::SetLevelStars(0, 3);
  SaveSystem::SetPlateName("BEFORE");
  PreferencesStore::Install(nullptr);

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    // The store itself must keep the limit from ending the process.
    ::signal(SIGXFSZ, SIG_DFL);
    PreferencesStore::Install(SqlitePreferencesStore::Open(temp.path));
    // No file may grow past one page from here on: every write needs a longer WAL.
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(4);
    LimitReport out{};
    {
      LogCapture log;
      SaveSystem::AddPoints(100, false);
      SaveSystem::SetPlateName(std::string(20000, 'N'));
      for (const LogLine& line : log.lines) {
        if (line.level != LogLevel::Error) continue;
        ++out.errorLines;
        out.namedCoins = out.namedCoins || line.text.find("\"coins\"") != std::string::npos;
        out.namedPlate = out.namedPlate || line.text.find("\"platename\"") != std::string::npos;
        out.hadSqliteMessage =
            out.hadSqliteMessage || line.text.find("disk I/O error") != std::string::npos;
      }
    }
    out.coinsAfter = SaveSystem::GetCurrentPoints();
    out.starsAfter = SaveSystem::GetLevelStars(0);
    std::strncpy(out.plateAfter, SaveSystem::GetPlateName().c_str(), sizeof out.plateAfter - 1);
    PreferencesStore::Install(nullptr);  // closing on a refusing disk must not crash either
    _exit(WriteAll(fds[1], &out, sizeof out) ? 0 : 3);
  }
  ::close(fds[1]);
  LimitReport report{};
  const bool gotReport = ::read(fds[0], &report, sizeof report) == sizeof report;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(gotReport);

  EXPECT_EQ(report.errorLines, 2);
  EXPECT_TRUE(report.namedCoins);
  EXPECT_TRUE(report.namedPlate);
  EXPECT_TRUE(report.hadSqliteMessage);
  EXPECT_EQ(report.coinsAfter, 500);
  EXPECT_EQ(report.starsAfter, 3);
  EXPECT_STREQ(report.plateAfter, "BEFORE");

  RawDb raw(temp.path / "prefs.db");
  EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'coins'"), "500");
  EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'level_0_stars'"), "3");
  EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'platename'"), "BEFORE");
}

// A settlement as the completed dialog saves it: stars, completion, the next level's unlock
// and the coins. Killed at each file sync in turn (where SQLite makes data durable), the store
// holds all of it or none of it. Written without a batch, some kill leaves it half-written,
// which shows the kills land where they matter.
struct SettlementState {
  std::string stars, completed, unlocked, coins;
  bool operator==(const SettlementState&) const = default;
};

SettlementState ReadSettlement(const fs::path& folder) {
  RawDb raw(folder / "prefs.db");
  EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
  auto value = [&](const char* key) {
    return raw.Text("SELECT value FROM prefs WHERE key = ?1", std::string(key));
  };
  return {value("level_0_stars"), value("level_0_completed"), value("level_1_unlocked"),
          value("coins")};
}

// Kills at sync 1, 2, ... until a run gets through; returns the states the kills left.
std::vector<SettlementState> KillAtEverySync(bool batched, int& kills) {
  std::vector<SettlementState> states;
  kills = 0;
  for (int killAt = 1; killAt < 200; ++killAt) {
    TempFolder temp;
    {
      auto store = SqlitePreferencesStore::Open(temp.path);
      store->SetInt("coins", 5000);
      store->SetInt("level_0_unlocked", 1);
    }
    const pid_t pid = ::fork();
    if (pid < 0) ADD_FAILURE() << "fork failed";
    if (pid == 0) {
      Log::SetConsole(false);
      int syncs = 0;
      bool armed = false;  // the syncs of the settlement and the close, not of the open
      SqlitePreferencesStore::SetSyncHook([&] {
        if (armed && ++syncs == killAt) ::raise(SIGKILL);
      });
      PreferencesStore::Install(SqlitePreferencesStore::Open(temp.path));
      armed = true;
      {
        std::optional<SaveSystem::Batch> batch;
        if (batched) batch.emplace();
        SaveSystem::SetLevelStars(0, 3);
        SaveSystem::SetLevelCompleted(0);
        SaveSystem::SetLevelUnlocked(1);
        SaveSystem::AddPoints(250, false);
      }
      PreferencesStore::Install(nullptr);  // the closing checkpoint syncs too
      _exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!killed) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_EQ(ReadSettlement(temp.path), (SettlementState{"3", "1", "1", "5250"}));
      break;
    }
    ++kills;
    states.push_back(ReadSettlement(temp.path));
  }
  return states;
}

TEST(SqliteDurabilityTest, ASettlementKilledAtAnySyncIsSavedWholeOrNotAtAll) {
  PreferencesStore::Install(nullptr);
  const SettlementState none{"<no row>", "<no row>", "<no row>", "5000"};
  const SettlementState all{"3", "1", "1", "5250"};
  int kills = 0;
  for (const SettlementState& state : KillAtEverySync(true, kills)) {
    EXPECT_TRUE(state == none || state == all)
        << state.stars << " " << state.completed << " " << state.unlocked << " " << state.coins;
  }
  EXPECT_GE(kills, 2) << "the commit and the closing checkpoint sync at least";

  int unbatchedKills = 0;
  bool halfWritten = false;
  for (const SettlementState& state : KillAtEverySync(false, unbatchedKills)) {
    halfWritten = halfWritten || !(state == none || state == all);
  }
  EXPECT_TRUE(halfWritten) << "key by key, some kill must leave the settlement half-written";
}

// A write refused inside a batch drops the whole batch: what was stored before stays.
TEST(SqliteDurabilityTest, ABatchWithARefusedWriteSavesNoneOfIt) {
  TempFolder temp;
  PreferencesStore::Install(SqlitePreferencesStore::Open(temp.path));
  SaveSystem::AddPoints(500, false);
  SaveSystem::SetPlateName("BEFORE");
  PreferencesStore::Install(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Log::SetConsole(false);
    PreferencesStore::Install(SqlitePreferencesStore::Open(temp.path));
    const rlimit limit{8192, 8192};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(4);
    {
      SaveSystem::Batch batch;
      SaveSystem::AddPoints(100, false);
      SaveSystem::SetPlateName(std::string(20000, 'N'));  // too big for the limit
      SaveSystem::SetLevelStars(0, 3);
    }
    const bool unchanged = SaveSystem::GetCurrentPoints() == 500 &&
                           SaveSystem::GetPlateName() == "BEFORE" &&
                           SaveSystem::GetLevelStars(0) == 0;
    PreferencesStore::Install(nullptr);
    _exit(unchanged ? 0 : 5);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the batch's first write was kept";
  RawDb raw(temp.path / "prefs.db");
  EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'coins'"), "500");
  EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'level_0_stars'"), "<no row>");
}

}  // namespace
}  // namespace pl
