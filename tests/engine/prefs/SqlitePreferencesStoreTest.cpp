// The desktop store's file: where it lives, how it is set up, and what happens to a file it
// cannot use (damaged, foreign, from a newer game, or a folder that cannot be created).
#include <gtest/gtest.h>

#include <errno.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "engine/log/Log.h"
#include "engine/prefs/PrefsTestSupport.h"
#include "engine/prefs/SqlitePreferencesStore.h"
#include "game/core/SaveSystem.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using test::RawDb;
using test::TempFolder;

TEST(SqlitePreferencesStoreTest, CreatesTheFolderAndAVersionedWalDatabase) {
  TempFolder temp;
  const fs::path folder = temp.path / "a" / "b" / "parkline";
  {
    auto store = SqlitePreferencesStore::Open(folder);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->FilePath(), folder / "prefs.db");
    store->SetInt("coins", 5);
    // While open, the write sits in the WAL beside the file.
    EXPECT_TRUE(fs::exists(folder / "prefs.db-wal"));
  }
  RawDb raw(folder / "prefs.db");
  EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(raw.Text("PRAGMA user_version"), "1");
  EXPECT_EQ(raw.Text("SELECT type || ':' || value FROM prefs WHERE key = 'coins'"), "int:5");
}

TEST(SqlitePreferencesStoreTest, KeepsValuesAcrossRuns) {
  TempFolder temp;
  {
    auto store = SqlitePreferencesStore::Open(temp.path);
    store->SetInt("coins", 1200);
    store->SetFloat("gameplay_distance_from_checkpoint", 3.25f);
    store->SetString("platename", "PARK 1");
  }
  LogCapture log;
  auto store = SqlitePreferencesStore::Open(temp.path);
  EXPECT_EQ(store->GetInt("coins"), 1200);
  EXPECT_EQ(store->GetFloat("gameplay_distance_from_checkpoint"), 3.25f);
  EXPECT_EQ(store->GetString("platename"), "PARK 1");
  EXPECT_EQ(log.Count("moved"), 0u);
  EXPECT_EQ(TempFolder::Entries(temp.path),
            (std::vector<std::string>{"prefs.db", "prefs.db-shm", "prefs.db-wal"}));
}

class EnvironmentOverride {
 public:
  EnvironmentOverride(const char* name, const char* value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvironmentOverride() {
    if (_old) {
      setenv(_name, _old->c_str(), 1);
    } else {
      unsetenv(_name);
    }
  }

 private:
  const char* _name;
  std::optional<std::string> _old;
};

// The written hook (the browser build copies the file on after it): once per write that
// reached the file, once per committed batch, never for a dropped batch or a lost store.
TEST(SqlitePreferencesStoreTest, TheWrittenHookFollowsWhatReachesTheFile) {
  TempFolder temp;
  int written = 0;
  SqlitePreferencesStore::SetWrittenHook([&written] { ++written; });
  {
    auto store = SqlitePreferencesStore::Open(temp.path);
    store->SetInt("coins", 5);
    store->SetString("platename", "PARK 1");
    store->DeleteKey("coins");
    EXPECT_EQ(written, 3);
    store->BeginBatch();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    EXPECT_EQ(written, 3);
    store->EndBatch();
    EXPECT_EQ(written, 4);
    store->BeginBatch();
    store->SetInt("c", 3);
    store->EndBatch(false);
    EXPECT_EQ(written, 4);
  }
  {
    // A folder that cannot be created: values live in memory only, nothing to copy on.
    auto lost = SqlitePreferencesStore::Open(temp.path / "prefs.db" / "sub");
    ASSERT_FALSE(lost->IsPersistent());
    lost->SetInt("coins", 7);
    EXPECT_EQ(written, 4);
  }
  SqlitePreferencesStore::SetWrittenHook({});
}

TEST(SqlitePreferencesStoreTest, DefaultFolderFollowsXdgDataHome) {
  EnvironmentOverride home("HOME", "/home/player");
  {
    EnvironmentOverride xdg("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(SqlitePreferencesStore::DefaultFolder(), fs::path("/data/xdg/parkline"));
  }
  for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    EnvironmentOverride xdg("XDG_DATA_HOME", unusable);
    EXPECT_EQ(SqlitePreferencesStore::DefaultFolder(),
              fs::path("/home/player/.local/share/parkline"));
  }
}

TEST(SqlitePreferencesStoreTest, AFolderThatCannotBeCreatedLeavesAWorkingStoreThatSaysSo) {
  TempFolder temp;
  test::WriteBytes(temp.path / "blocker", "a file where a folder should be");
  LogCapture log;
  auto store = SqlitePreferencesStore::Open(temp.path / "blocker" / "parkline");
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_TRUE(log.Contains("cannot be read or kept"));

  store->SetInt("coins", 10);
  EXPECT_EQ(store->GetInt("coins"), 10);  // the run goes on with its values in memory
  EXPECT_TRUE(log.Contains("\"coins\" is kept for this run only"));
  EXPECT_EQ(test::ReadBytes(temp.path / "blocker"), "a file where a folder should be");
}

TEST(SqlitePreferencesStoreTest, AFileFromANewerGameIsLeftUntouched) {
  TempFolder temp;
  {
    RawDb raw(temp.path / "prefs.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(
        raw.Exec("PRAGMA journal_mode = WAL; CREATE TABLE prefs2 (k, v);"
                 "INSERT INTO prefs2 VALUES ('coins', 5); PRAGMA user_version = 2;"));
  }
  const std::string before = test::ReadBytes(temp.path / "prefs.db");
  LogCapture log;
  {
    auto store = SqlitePreferencesStore::Open(temp.path);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(log.Contains("newer version"));
    store->SetInt("coins", 1);
  }
  EXPECT_EQ(TempFolder::Entries(temp.path), (std::vector<std::string>{"prefs.db"}));
  EXPECT_TRUE(test::ReadBytes(temp.path / "prefs.db") == before);
}

// Each way a file can be bad: the store must not crash, must move the file (with its -wal and
// -shm) aside under a time-stamped name, log it, and start as a fresh install that saves.
struct Damage {
  const char* name;
  std::function<void(const fs::path& folder)> apply;
  const char* movedPrefix;  // what the moved-aside file's name starts with
};

void WriteProgress(const fs::path& folder) {
  auto store = SqlitePreferencesStore::Open(folder);
  for (int i = 0; i < 400; ++i)
    store->SetString("filler_" + std::to_string(i),
                     std::string(200, static_cast<char>('a' + i % 26)));
  store->SetInt("coins", 999);
  store->SetInt("firstrun", 1);
}

void Truncate(const fs::path& file, size_t size) {
  std::string bytes = test::ReadBytes(file);
  bytes.resize(std::min(size, bytes.size()));
  test::WriteBytes(file, bytes);
}

void FlipByte(const fs::path& file, size_t offset) {
  std::string bytes = test::ReadBytes(file);
  bytes.at(offset) = static_cast<char>(bytes.at(offset) ^ 0xff);
  test::WriteBytes(file, bytes);
}

std::string Garbage(size_t size) {
  std::mt19937 random(1234);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

const Damage kDamages[] = {
    {"TruncatedToHalf",
     [](const fs::path& f) {
       WriteProgress(f);
       Truncate(f / "prefs.db", fs::file_size(f / "prefs.db") / 2);
     },
     "prefs.db.corrupt-"},
    {"TruncatedInsideTheHeader",
     [](const fs::path& f) {
       WriteProgress(f);
       Truncate(f / "prefs.db", 60);
     },
     "prefs.db.corrupt-"},
    {"FlippedMagicByte",
     [](const fs::path& f) {
       WriteProgress(f);
       FlipByte(f / "prefs.db", 0);
     },
     "prefs.db.corrupt-"},
    {"FlippedPageSizeByte",
     [](const fs::path& f) {
       WriteProgress(f);
       FlipByte(f / "prefs.db", 16);
     },
     "prefs.db.corrupt-"},
    {"FlippedByteInATablePage",
     [](const fs::path& f) {
       WriteProgress(f);
       FlipByte(f / "prefs.db", 4096 * 2 + 5);
     },
     "prefs.db.corrupt-"},
    {"Garbage", [](const fs::path& f) { test::WriteBytes(f / "prefs.db", Garbage(8192)); },
     "prefs.db.corrupt-"},
    {"NotADatabase",
     [](const fs::path& f) { test::WriteBytes(f / "prefs.db", "coins=999\nfirstrun=1\n"); },
     "prefs.db.corrupt-"},
    {"ADatabaseOfSomethingElse",
     [](const fs::path& f) {
       RawDb raw(f / "prefs.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
       raw.Exec("CREATE TABLE scores (name TEXT, points INT); INSERT INTO scores VALUES ('a', 1)");
     },
     "prefs.db.corrupt-"},
    {"OurVersionWithoutOurTable",
     [](const fs::path& f) {
       RawDb raw(f / "prefs.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
       raw.Exec("CREATE TABLE prefs (k TEXT, v TEXT); PRAGMA user_version = 1;");
     },
     "prefs.db.corrupt-"},
    {"GarbageWithGarbageWal",
     [](const fs::path& f) {
       test::WriteBytes(f / "prefs.db", Garbage(8192));
       test::WriteBytes(f / "prefs.db-wal", Garbage(5000));
       test::WriteBytes(f / "prefs.db-shm", Garbage(32768));
     },
     "prefs.db.corrupt-"},
    {"OrphanWal",
     [](const fs::path& f) {
       // A real WAL holding committed progress, left behind without its database.
       fs::path source = f / "source";
       fs::create_directory(source);
       RawDb raw(source / "prefs.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
       raw.Exec(
           "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
           "CREATE TABLE prefs (key TEXT PRIMARY KEY, type TEXT, value ANY);"
           "INSERT INTO prefs VALUES ('coins', 'int', 999), ('firstrun', 'int', 1);"
           "PRAGMA user_version = 1;");
       fs::copy_file(source / "prefs.db-wal", f / "prefs.db-wal");
     },
     "prefs.db.orphan-"},
};

void PrintTo(const Damage& damage, std::ostream* out) {
  *out << damage.name;
}

class DamagedFileTest : public testing::TestWithParam<Damage> {};

INSTANTIATE_TEST_SUITE_P(Table, DamagedFileTest, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(DamagedFileTest, IsMovedAsideAndTheGameStartsFresh) {
  TempFolder temp;
  const fs::path folder = temp.path / "parkline";
  fs::create_directory(folder);
  GetParam().apply(folder);
  std::error_code ec;
  fs::remove_all(folder / "source", ec);
  std::map<std::string, std::string> damaged;
  for (const std::string& name : TempFolder::Entries(folder)) {
    if (!fs::is_directory(folder / name)) damaged[name] = test::ReadBytes(folder / name);
  }

  LogCapture log;
  {
    auto store = SqlitePreferencesStore::Open(folder);
    ASSERT_TRUE(store->IsPersistent());
    PreferencesStore::Install(std::move(store));
    EXPECT_TRUE(SaveSystem::IsFirstRun());
    EXPECT_EQ(SaveSystem::GetCurrentPoints(), 0);
    SaveSystem::AddPoints(25, false);
    SaveSystem::SetFirstRun();
    PreferencesStore::Install(nullptr);
  }
  ASSERT_EQ(log.Count("moved"), 1u) << "one loud line names the move";
  for (const LogLine& line : log.lines) {
    if (line.text.find("moved") != std::string::npos) {
      EXPECT_EQ(line.level, LogLevel::Error);
    }
  }

  // The bad files sit beside the new one, byte for byte, under one time-stamped name.
  std::vector<std::string> moved;
  for (const std::string& name : TempFolder::Entries(folder)) {
    if (name.rfind(GetParam().movedPrefix, 0) == 0) moved.push_back(name);
  }
  ASSERT_FALSE(moved.empty());
  std::string base = moved.front();
  for (const char* sidecar : {"-wal", "-shm"}) {
    if (base.ends_with(sidecar)) base.resize(base.size() - 4);
  }
  for (const auto& [name, bytes] : damaged) {
    const std::string suffix = name.substr(std::string("prefs.db").size());
    const fs::path movedFile = folder / (base + suffix);
    ASSERT_TRUE(fs::exists(movedFile)) << movedFile;
    // The -shm is only an index that SQLite rebuilds from the WAL, so it may have changed.
    if (suffix != "-shm") {
      EXPECT_TRUE(test::ReadBytes(movedFile) == bytes) << movedFile << " is not as it was found";
    }
  }

  // The fresh file is healthy, and the next run reads what this one saved without moving it.
  {
    RawDb raw(folder / "prefs.db");
    EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
  }
  log.Clear();
  PreferencesStore::Install(SqlitePreferencesStore::Open(folder));
  EXPECT_FALSE(SaveSystem::IsFirstRun());
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 25);
  EXPECT_EQ(log.Count("moved"), 0u);
  PreferencesStore::Install(nullptr);
}

// A healthy store that merely cannot be opened as usual is never moved aside: every file stays
// as it is, the progress in it is read where that is possible, and the run's writes are kept
// in memory only. Only a file SQLite calls damaged is moved. Each case runs in a child process
// (limits, descriptors and a changed user stay there).
struct OpenFailure {
  const char* name;
  std::function<void(const fs::path& folder)> prepare;  // in the parent, on a healthy store
  std::function<bool(const fs::path& folder)> inChild;  // just before the open; false: give up
  int coinsRead;  // what the run sees of the stored 5000 coins
  bool movedAside;
};

// A store holding 5000 coins whose last writes are still in its -wal (the game was killed).
void KilledWithProgressInTheWal(const fs::path& folder) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    auto store = SqlitePreferencesStore::Open(folder);
    store->SetInt("coins", 5000);
    _exit(0);  // no close, no checkpoint
  }
  ::waitpid(pid, nullptr, 0);
}

void HealthyStore(const fs::path& folder) {
  auto store = SqlitePreferencesStore::Open(folder);
  store->SetInt("coins", 5000);
}

bool NoDescriptorsLeft(const fs::path&) {
  const rlimit limit{64, 64};
  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  while (::dup(0) >= 0) {
  }
  return errno == EMFILE;
}

// A folder the store cannot write to. Root may write anywhere, so it becomes nobody first.
bool InAReadOnlyFolder(const fs::path& folder) {
  if (::geteuid() == 0 &&
      (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
    return false;
  }
  return ::access(folder.c_str(), W_OK) != 0;
}

bool FileSizeLimit(const fs::path&) {
  const rlimit limit{1024, 1024};  // far below the 32 KiB the -shm index needs
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

const OpenFailure kOpenFailures[] = {
    {"NoDescriptors", HealthyStore, NoDescriptorsLeft, 0, false},
    {"ADirectoryAtTheWal",
     [](const fs::path& f) {
       HealthyStore(f);
       fs::create_directory(f / "prefs.db-wal");
     },
     [](const fs::path&) { return true; }, 5000, false},
    {"AFolderWhereTheFileShouldBe", [](const fs::path& f) { fs::create_directory(f / "prefs.db"); },
     [](const fs::path&) { return true; }, 0, false},
    {"AReadOnlyFolder",
     [](const fs::path& f) {
       HealthyStore(f);
       fs::permissions(f.parent_path(),
                       fs::perms::owner_all | fs::perms::others_exec | fs::perms::others_read);
       fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec);
     },
     InAReadOnlyFolder, 5000, false},
    {"NoRoomForTheIndexWithProgressInTheWal",
     [](const fs::path& f) {
       KilledWithProgressInTheWal(f);
       fs::remove(f / "prefs.db-shm");
     },
     FileSizeLimit, 5000, false},
    {"ACorruptFile",
     [](const fs::path& f) {
       HealthyStore(f);
       test::WriteBytes(f / "prefs.db", std::string(4096, 'x'));
     },
     [](const fs::path&) { return true; }, 0, true},
};

void PrintTo(const OpenFailure& failure, std::ostream* out) {
  *out << failure.name;
}

class OpenFailureTest : public testing::TestWithParam<OpenFailure> {};

INSTANTIATE_TEST_SUITE_P(Table, OpenFailureTest, testing::ValuesIn(kOpenFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(OpenFailureTest, LeavesTheFilesAndKeepsTheRunInMemory) {
  const OpenFailure& c = GetParam();
  TempFolder temp;
  const fs::path folder = temp.path / "parkline";
  fs::create_directory(folder);
  c.prepare(folder);
  std::map<std::string, std::string> before;
  for (const std::string& name : TempFolder::Entries(folder)) {
    if (!fs::is_directory(folder / name)) before[name] = test::ReadBytes(folder / name);
  }
  PreferencesStore::Install(nullptr);

  struct Seen {
    int32_t coins;
    bool persistent;
    bool toldWhy;
  };
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    Log::SetConsole(false);
    if (!c.inChild(folder)) _exit(7);
    auto store = SqlitePreferencesStore::Open(folder);
    Seen seen{store->GetInt("coins"), store->IsPersistent(), !store->LostReason().empty()};
    store->SetInt("coins", 1);  // kept in memory only, unless the store was made fresh
    if (store->GetInt("coins") != 1) _exit(6);  // the run goes on with its own values
    store.reset();
    _exit(::write(fds[1], &seen, sizeof seen) == sizeof seen ? 0 : 3);
  }
  ::close(fds[1]);
  Seen seen{};
  const bool got = ::read(fds[0], &seen, sizeof seen) == sizeof seen;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  fs::permissions(folder, fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(got);

  EXPECT_EQ(seen.coins, c.coinsRead);
  EXPECT_EQ(seen.persistent, c.movedAside) << "only a fresh file after a move is written to";
  EXPECT_EQ(seen.toldWhy, !c.movedAside);
  bool moved = false;
  for (const std::string& name : TempFolder::Entries(folder)) {
    moved = moved || name.find(".corrupt-") != std::string::npos;
  }
  EXPECT_EQ(moved, c.movedAside);
  if (!c.movedAside) {
    for (const auto& [name, bytes] : before) {
      // The -shm is only an index SQLite rebuilds; the rest must be exactly as it was.
      if (name.ends_with("-shm")) continue;
      EXPECT_TRUE(test::ReadBytes(folder / name) == bytes) << name << " was changed";
    }
  }
}

}  // namespace
}  // namespace pl
