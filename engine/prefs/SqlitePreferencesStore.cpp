#include "engine/prefs/SqlitePreferencesStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/log/Log.h"

namespace pl {

namespace fs = std::filesystem;

namespace {

// Types are kept beside the value so a key read with another type reads as absent. STRICT
// with ANY keeps each value exactly as it was bound (no affinity conversions).
constexpr const char* kCreateTable =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    " value ANY"
    ") STRICT, WITHOUT ROWID";
constexpr const char* kSetUserVersion = "PRAGMA user_version = 1";
static_assert(SqlitePreferencesStore::kSchemaVersion == 1, "update kSetUserVersion");

constexpr const char* kGetSql = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* kSetSql =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";

constexpr const char* kSidecars[] = {"-wal", "-shm"};

// Result codes that say the file itself is bad: only such a file is moved aside so the game
// can start fresh. Anything else (no descriptors, a full disk, a busy or read-only folder, a
// folder where the -wal goes) says nothing about the progress in the file, which stays put.
bool IsDamage(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return true;
    case SQLITE_IOERR:
      // The file ends before its header says it does: truncated.
      return rc == SQLITE_IOERR_SHORT_READ;
    default:
      return false;
  }
}

// The test hook on file syncs: a VFS that forwards everything to the default one and calls
// the hook before each xSync. Only stores opened while a hook is set use it.
constexpr const char* kHookVfsName = "parkline-sync-hook";

std::function<void()>& SyncHook() {
  static std::function<void()> hook;
  return hook;
}

std::function<void()>& WrittenHook() {
  static std::function<void()> hook;
  return hook;
}

sqlite3_vfs* g_rootVfs = nullptr;

struct HookFile {
  sqlite3_file base;
  sqlite3_file* real;  // the default VFS's file, allocated right behind this struct
};

sqlite3_file* Real(sqlite3_file* f) {
  return reinterpret_cast<HookFile*>(f)->real;
}

int HookClose(sqlite3_file* f) {
  return Real(f)->pMethods->xClose(Real(f));
}
int HookRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), buf, n, offset);
}
int HookWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 offset) {
  return Real(f)->pMethods->xWrite(Real(f), buf, n, offset);
}
int HookTruncate(sqlite3_file* f, sqlite3_int64 size) {
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int HookSync(sqlite3_file* f, int flags) {
  if (SyncHook()) SyncHook()();
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int HookFileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Real(f)->pMethods->xFileSize(Real(f), size);
}
int HookLock(sqlite3_file* f, int level) {
  return Real(f)->pMethods->xLock(Real(f), level);
}
int HookUnlock(sqlite3_file* f, int level) {
  return Real(f)->pMethods->xUnlock(Real(f), level);
}
int HookCheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int HookFileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int HookSectorSize(sqlite3_file* f) {
  return Real(f)->pMethods->xSectorSize(Real(f));
}
int HookDeviceCharacteristics(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int HookShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int HookShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void HookShmBarrier(sqlite3_file* f) {
  Real(f)->pMethods->xShmBarrier(Real(f));
}
int HookShmUnmap(sqlite3_file* f, int deleteFlag) {
  return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int HookFetch(sqlite3_file* f, sqlite3_int64 offset, int n, void** out) {
  return Real(f)->pMethods->xFetch(Real(f), offset, n, out);
}
int HookUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
  return Real(f)->pMethods->xUnfetch(Real(f), offset, p);
}

const sqlite3_io_methods kHookMethods = {
    3,
    HookClose,
    HookRead,
    HookWrite,
    HookTruncate,
    HookSync,
    HookFileSize,
    HookLock,
    HookUnlock,
    HookCheckReservedLock,
    HookFileControl,
    HookSectorSize,
    HookDeviceCharacteristics,
    HookShmMap,
    HookShmLock,
    HookShmBarrier,
    HookShmUnmap,
    HookFetch,
    HookUnfetch,
};

int HookOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<HookFile*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  int rc = g_rootVfs->xOpen(g_rootVfs, name, file->real, flags, outFlags);
  file->base.pMethods = file->real->pMethods ? &kHookMethods : nullptr;
  return rc;
}

const char* HookVfs() {
  if (!SyncHook()) return nullptr;
  static sqlite3_vfs vfs = [] {
    g_rootVfs = sqlite3_vfs_find(nullptr);
    sqlite3_vfs copy = *g_rootVfs;
    copy.szOsFile = static_cast<int>(sizeof(HookFile)) + g_rootVfs->szOsFile;
    copy.zName = kHookVfsName;
    copy.pNext = nullptr;
    copy.xOpen = HookOpen;
    return copy;
  }();
  static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  return registered ? kHookVfsName : nullptr;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path out = file;
  out += std::string(suffix);
  return out;
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// A rename or a new directory entry is only durable once its folder is synced.
void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool EnsureFolder(const fs::path& requested, std::string& why) {
  fs::path folder = requested.lexically_normal();
  if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;

  std::vector<fs::path> missing;
  for (fs::path p = folder; !p.empty() && !Exists(p); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!fs::create_directory(*it, ec) && ec) {
      why = "cannot create folder " + it->string() + ": " + ec.message();
      return false;
    }
    SyncFolder(it->parent_path());
  }
  if (!fs::is_directory(folder, ec)) {
    why = folder.string() + " is not a folder";
    return false;
  }
  return true;
}

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
  return text;
}

// Renames file and its -wal/-shm to file.LABEL-TIMESTAMP[-N] (sidecars keep their suffix, so
// the moved trio still opens together for a rescue). Returns false, with why, when the file
// or a sidecar stays in place: the caller must not open a fresh database beside it.
bool MoveAside(const fs::path& file, std::string_view label, fs::path& movedTo, std::string& why) {
  std::string stamp = TimeStamp();
  fs::path base;
  for (int n = 0;; ++n) {
    base = WithSuffix(file, std::string(".") + std::string(label) + "-" + stamp +
                                (n > 0 ? "-" + std::to_string(n) : ""));
    if (!Exists(base) && !Exists(WithSuffix(base, "-wal")) && !Exists(WithSuffix(base, "-shm")))
      break;
  }
  bool ok = true;
  for (std::string_view suffix :
       {std::string_view(""), std::string_view(kSidecars[0]), std::string_view(kSidecars[1])}) {
    fs::path from = WithSuffix(file, suffix);
    if (!Exists(from)) continue;
    std::error_code ec;
    fs::rename(from, WithSuffix(base, suffix), ec);
    if (ec) {
      why = "cannot rename " + from.string() + ": " + ec.message();
      ok = false;
      break;
    }
  }
  SyncFolder(file.parent_path());
  movedTo = base;
  return ok;
}

// Binding an empty view with a null pointer would bind SQL NULL instead of an empty text.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text(statement, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                    SQLITE_STATIC);
}

std::string ErrorText(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (SQLite code " + std::to_string(rc) + ")";
}

}  // namespace

std::unique_ptr<SqlitePreferencesStore> SqlitePreferencesStore::Open(const fs::path& folder) {
  // Beyond a file-size limit the kernel would end the game with SIGXFSZ; ignored, the write
  // fails with EFBIG and is logged and refused like any write the disk will not take.
  ::signal(SIGXFSZ, SIG_IGN);
  auto store = std::make_unique<SqlitePreferencesStore>(Token{});
  std::string why;
  if (!EnsureFolder(folder, why)) {
    Log::Error("Preferences: {}; saved progress cannot be read or kept this run.", why);
    store->OpenMemory(why);
    return store;
  }
  const fs::path file = folder / kFileName;

  // A -wal without its database belongs to no file we can trust; SQLite would otherwise
  // replay it into the new database.
  if (!Exists(file)) {
    bool orphans = false;
    for (const char* suffix : kSidecars) orphans = orphans || Exists(WithSuffix(file, suffix));
    if (orphans) {
      fs::path movedTo;
      if (!MoveAside(file, "orphan", movedTo, why)) {
        Log::Error("Preferences: {}; saved progress cannot be kept this run.", why);
        store->OpenMemory(why);
        return store;
      }
      Log::Error("Preferences: found {}-wal/-shm without its database; moved them aside as {}.",
                 file.string(), movedTo.string());
    }
  }

  OpenResult result = store->TryOpen(file, why);
  if (result == OpenResult::Damaged && Exists(file)) {
    fs::path movedTo;
    std::string moveWhy;
    if (MoveAside(file, "corrupt", movedTo, moveWhy)) {
      Log::Error(
          "Preferences: {} is damaged or unreadable ({}); moved it aside as {} and starting "
          "with fresh saved data.",
          file.string(), why, movedTo.string());
      result = store->TryOpen(file, why);
    } else {
      why += "; " + moveWhy;
      result = OpenResult::Refused;
    }
  }
  if (result != OpenResult::Ok) {
    // Nothing is moved: the progress in the file is read if it can be, and the run goes on
    // with it in memory.
    store->OpenMemory(why);
    const int read = result == OpenResult::Failed ? store->ReadIntoMemory(file) : -1;
    if (read >= 0) {
      Log::Error(
          "Preferences: cannot write to {}: {}; read its {} saved values, but progress cannot "
          "be kept this run. The file is left as it is.",
          file.string(), why, read);
    } else {
      Log::Error("Preferences: cannot use {}: {}; saved progress cannot be kept this run.",
                 file.string(), why);
    }
    return store;
  }
  store->_file = file;
  Log::Info("Preferences: using {} (WAL journal, synchronous=FULL)", file.string());
  return store;
}

std::unique_ptr<SqlitePreferencesStore> SqlitePreferencesStore::OpenInMemory() {
  auto store = std::make_unique<SqlitePreferencesStore>(Token{});
  store->OpenMemory("");
  return store;
}

fs::path SqlitePreferencesStore::DefaultFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid for XDG variables and are ignored.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "parkline";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* entry = getpwuid(getuid());
    home = entry && entry->pw_dir ? entry->pw_dir : ".";
  }
  return fs::path(home) / ".local" / "share" / "parkline";
}

SqlitePreferencesStore::~SqlitePreferencesStore() {
  Close();
}

SqlitePreferencesStore::OpenResult SqlitePreferencesStore::TryOpen(const fs::path& file,
                                                                   std::string& why) {
  Close();
  why.clear();
  // A file this build will not use is left as it was found: nothing is converted, and a
  // damaged one is not even checkpointed into (it is moved aside with its WAL).
  auto reject = [&](OpenResult result) {
    Close(result == OpenResult::Damaged ? CloseMode::AsFound : CloseMode::Checkpoint);
    return result;
  };
  auto fail = [&](int rc) {
    if (why.empty()) why = ErrorText(_db, rc);
    return reject(IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed);
  };

  int rc = sqlite3_open_v2(file.c_str(), &_db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
                           HookVfs());
  if (rc != SQLITE_OK) return fail(rc);

  std::string versionText;
  rc = QueryOne("PRAGMA user_version", versionText, why);
  if (rc != SQLITE_ROW) return fail(rc);
  const int version = std::atoi(versionText.c_str());
  if (version > kSchemaVersion) {
    // Written by a newer game: leave it to that version rather than guess.
    why = "it was written by a newer version of the game (schema " + versionText + ")";
    return reject(OpenResult::Refused);
  }
  if (version < 0) {
    why = "unknown schema version " + versionText;
    return reject(OpenResult::Damaged);
  }
  if (version == 0) {
    std::string objects;
    rc = QueryOne("SELECT count(*) FROM sqlite_schema", objects, why);
    if (rc != SQLITE_ROW) return fail(rc);
    if (objects != "0") {
      why = "it is an SQLite database of something else";
      return reject(OpenResult::Damaged);
    }
  }

  // Preparing the statements checks that an existing table is the one this build expects.
  // A failure to read the schema at all (a -wal that cannot be opened) is not the file's.
  if (version != 0 && !PrepareStatements(why, &rc)) {
    return reject((rc & 0xff) == SQLITE_ERROR || IsDamage(rc) ? OpenResult::Damaged
                                                              : OpenResult::Failed);
  }

  // SQLite reads pages lazily, so damage past the header would only show up mid-game.
  std::string check;
  rc = QueryOne("PRAGMA quick_check", check, why);
  if (rc != SQLITE_ROW) return fail(rc);
  if (check != "ok") {
    std::replace(check.begin(), check.end(), '\n', ' ');
    why = "integrity check failed: " + check;
    return reject(OpenResult::Damaged);
  }

  std::string mode;
  rc = QueryOne("PRAGMA journal_mode = WAL", mode, why);
  if (rc != SQLITE_ROW) return fail(rc);
  if (mode != "wal") {
    why = "the journal cannot be switched to WAL (mode " + mode + ")";
    return reject(OpenResult::Failed);
  }
  // FULL syncs the WAL at every commit: a write that returned survives a power cut.
  rc = sqlite3_exec(_db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  std::string synchronous;
  rc = QueryOne("PRAGMA synchronous", synchronous, why);
  if (rc != SQLITE_ROW) return fail(rc);
  if (std::atoi(synchronous.c_str()) < 2) {
    why = "SQLite refused synchronous=FULL (got " + synchronous + ")";
    return reject(OpenResult::Failed);
  }

  if (version == 0) {
    rc = CreateSchema(why);
    if (rc != SQLITE_OK) return fail(rc);
    if (!PrepareStatements(why)) return reject(OpenResult::Failed);
  }
  return OpenResult::Ok;
}

int SqlitePreferencesStore::QueryOne(const char* sql, std::string& out, std::string& why) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    out = text ? text : "";
  } else {
    why = ErrorText(_db, rc);
  }
  sqlite3_finalize(statement);
  return rc;
}

int SqlitePreferencesStore::CreateSchema(std::string& why) {
  for (const char* sql : {"BEGIN IMMEDIATE", kCreateTable, kSetUserVersion, "COMMIT"}) {
    int rc = sqlite3_exec(_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      why = ErrorText(_db, rc);
      sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
      // A plain SQL error here is this build's fault, not the file's.
      return (rc & 0xff) == SQLITE_ERROR ? SQLITE_INTERNAL : rc;
    }
  }
  return SQLITE_OK;
}

bool SqlitePreferencesStore::PrepareStatements(std::string& why, int* failedRc) {
  struct Entry {
    const char* sql;
    sqlite3_stmt** statement;
  };
  for (const Entry& e : {Entry{kGetSql, &_get}, Entry{kSetSql, &_set}, Entry{kDeleteSql, &_delete},
                         Entry{kDeleteAllSql, &_deleteAll}}) {
    int rc = sqlite3_prepare_v3(_db, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.statement, nullptr);
    if (rc != SQLITE_OK) {
      why = ((rc & 0xff) == SQLITE_ERROR ? "the table is not the expected one: "
                                         : "the table cannot be read: ") +
            ErrorText(_db, rc);
      if (failedRc) *failedRc = rc;
      return false;
    }
  }
  return true;
}

void SqlitePreferencesStore::OpenMemory(std::string lostReason) {
  Close();
  _file.clear();
  _lostReason = std::move(lostReason);
  std::string why;
  int rc = sqlite3_open_v2(":memory:", &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK || CreateSchema(why) != SQLITE_OK || !PrepareStatements(why)) {
    // Out of memory at start-up: every read yields its default and every write is logged.
    Log::Error("Preferences: cannot create an in-memory database: {}",
               why.empty() ? ErrorText(_db, rc) : why);
    Close();
    if (_lostReason.empty()) _lostReason = "no database could be opened";
  }
}

int SqlitePreferencesStore::ReadIntoMemory(const fs::path& file) {
  if (!_set || !Exists(file) || fs::is_directory(file)) return -1;
  // With exclusive locking the WAL index lives on the heap, so a disk too full to size the
  // -shm still reads; a -wal that cannot be opened at all leaves the main file alone, read
  // only. Neither checkpoints into or otherwise writes the file.
  const std::string uri = "file:" + file.string();
  struct Attempt {
    std::string name;
    int flags;
    const char* setup;
  };
  // Without a -wal the main file holds everything and is read as it stands; with one, the
  // WAL is read too (never replayed into the file).
  const Attempt immutable{uri + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr};
  const Attempt exclusive{file.string(), SQLITE_OPEN_READWRITE, "PRAGMA locking_mode = EXCLUSIVE"};
  std::vector<Attempt> attempts{immutable};
  if (Exists(WithSuffix(file, kSidecars[0]))) attempts = {exclusive, immutable};
  for (const Attempt& attempt : attempts) {
    sqlite3* source = nullptr;
    int rc = sqlite3_open_v2(attempt.name.c_str(), &source, attempt.flags | SQLITE_OPEN_EXRESCODE,
                             HookVfs());
    if (rc == SQLITE_OK) {
      sqlite3_db_config(source, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
      if (attempt.setup) rc = sqlite3_exec(source, attempt.setup, nullptr, nullptr, nullptr);
    }
    sqlite3_stmt* version = nullptr;
    bool ours = false;
    bool readable = false;  // the version could be read: the file opens this way
    if (rc == SQLITE_OK &&
        sqlite3_prepare_v2(source, "PRAGMA user_version", -1, &version, nullptr) == SQLITE_OK &&
        sqlite3_step(version) == SQLITE_ROW) {
      readable = true;
      ours = sqlite3_column_int(version, 0) == kSchemaVersion;
    }
    sqlite3_finalize(version);
    sqlite3_stmt* rows = nullptr;
    int count = 0;
    bool complete = false;
    if (ours && sqlite3_prepare_v2(source, "SELECT key, type, value FROM prefs", -1, &rows,
                                   nullptr) == SQLITE_OK) {
      sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr);
      while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        sqlite3_bind_value(_set, 1, sqlite3_column_value(rows, 0));
        sqlite3_bind_value(_set, 2, sqlite3_column_value(rows, 1));
        sqlite3_bind_value(_set, 3, sqlite3_column_value(rows, 2));
        if (sqlite3_step(_set) == SQLITE_DONE) ++count;
        sqlite3_reset(_set);
      }
      sqlite3_clear_bindings(_set);
      complete = rc == SQLITE_DONE;
      // Half a file's values would be worse than none: a later run still has them all.
      sqlite3_exec(_db, complete ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(rows);
    sqlite3_close_v2(source);
    if (complete) return count;
    if (readable && !ours) return -1;  // readable, but not a file of this version
  }
  return -1;
}

void SqlitePreferencesStore::BeginTransaction() {
  _batchBroken = false;
  if (!_db) return;
  int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    // Written one by one the batch could be left half-done; none of it is written instead.
    Log::Error("Preferences: cannot start saving a batch of values: {}", ErrorText(_db, rc));
    _batchBroken = true;
  }
}

void SqlitePreferencesStore::EndTransaction(bool keep) {
  if (!_db || sqlite3_get_autocommit(_db)) {
    // Never began, or SQLite already rolled it back after a failed write.
    _batchBroken = false;
    return;
  }
  if (keep && !_batchBroken) {
    int rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      if (WrittenHook()) WrittenHook()();
      return;
    }
    Log::Error("Preferences: could not save a batch of values: {}; none of them was saved",
               ErrorText(_db, rc));
  } else if (_batchBroken) {
    Log::Error("Preferences: a value of the batch could not be saved; none of the batch was saved");
  }
  sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  _batchBroken = false;
}

void SqlitePreferencesStore::SetSyncHook(std::function<void()> hook) {
  SyncHook() = std::move(hook);
}

void SqlitePreferencesStore::SetWrittenHook(std::function<void()> hook) {
  WrittenHook() = std::move(hook);
}

void SqlitePreferencesStore::Close(CloseMode mode) {
  for (sqlite3_stmt** statement : {&_get, &_set, &_delete, &_deleteAll}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  if (_db) {
    if (mode == CloseMode::AsFound) {
      sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    }
    sqlite3_close_v2(_db);
    _db = nullptr;
  }
}

bool SqlitePreferencesStore::FindRow(std::string_view key) {
  if (!_get) return false;
  BindText(_get, 1, key);
  int rc = sqlite3_step(_get);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    Log::Error("Preferences: could not read \"{}\": {} (SQLite code {})", key, sqlite3_errmsg(_db),
               rc);
  }
  sqlite3_reset(_get);
  return false;
}

bool SqlitePreferencesStore::RowHasType(const char* type) {
  const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(_get, 0));
  return stored && std::strcmp(stored, type) == 0;
}

int SqlitePreferencesStore::GetInt(std::string_view key, int defaultValue) {
  int result = defaultValue;
  if (FindRow(key)) {
    if (RowHasType("int") && sqlite3_column_type(_get, 1) == SQLITE_INTEGER) {
      sqlite3_int64 value = sqlite3_column_int64(_get, 1);
      if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
        result = static_cast<int>(value);
    }
    sqlite3_reset(_get);
  }
  return result;
}

float SqlitePreferencesStore::GetFloat(std::string_view key, float defaultValue) {
  float result = defaultValue;
  if (FindRow(key)) {
    if (RowHasType("float")) {
      int columnType = sqlite3_column_type(_get, 1);
      // SQLite stores a NaN as NULL.
      if (columnType == SQLITE_FLOAT) {
        result = static_cast<float>(sqlite3_column_double(_get, 1));
      } else if (columnType == SQLITE_NULL) {
        result = std::numeric_limits<float>::quiet_NaN();
      }
    }
    sqlite3_reset(_get);
  }
  return result;
}

std::string SqlitePreferencesStore::GetString(std::string_view key, std::string_view defaultValue) {
  std::string result;
  bool found = false;
  if (FindRow(key)) {
    if (RowHasType("string") && sqlite3_column_type(_get, 1) == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_get, 1));
      result.assign(text, static_cast<size_t>(sqlite3_column_bytes(_get, 1)));
      found = true;
    }
    sqlite3_reset(_get);
  }
  if (!found) result.assign(defaultValue);
  return result;
}

bool SqlitePreferencesStore::HasKey(std::string_view key) {
  if (!FindRow(key)) return false;
  sqlite3_reset(_get);
  return true;
}

void SqlitePreferencesStore::SetInt(std::string_view key, int value) {
  TraceSet(key, value);
  if (_set) {
    sqlite3_bind_text(_set, 2, "int", -1, SQLITE_STATIC);
    sqlite3_bind_int64(_set, 3, value);
  }
  RunWrite(_set, key, "save");
}

void SqlitePreferencesStore::SetFloat(std::string_view key, float value) {
  TraceSet(key, value);
  if (_set) {
    sqlite3_bind_text(_set, 2, "float", -1, SQLITE_STATIC);
    sqlite3_bind_double(_set, 3, value);
  }
  RunWrite(_set, key, "save");
}

void SqlitePreferencesStore::SetString(std::string_view key, std::string_view value) {
  TraceSet(key, value);
  if (_set) {
    sqlite3_bind_text(_set, 2, "string", -1, SQLITE_STATIC);
    BindText(_set, 3, value);
  }
  RunWrite(_set, key, "save");
}

void SqlitePreferencesStore::DeleteKey(std::string_view key) {
  TraceDelete(key);
  RunWrite(_delete, key, "delete");
}

void SqlitePreferencesStore::DeleteAll() {
  TraceDeleteAll();
  RunWrite(_deleteAll, "(all keys)", "delete");
}

void SqlitePreferencesStore::RunWrite(sqlite3_stmt* statement, std::string_view key,
                                      const char* what) {
  if (!statement) {
    Log::Error("Preferences: could not {} \"{}\": {}", what, key, _lostReason);
    return;
  }
  if (InBatch() && _batchBroken) {
    Log::Error("Preferences: could not {} \"{}\": its batch is not being saved", what, key);
    return;
  }
  if (statement != _deleteAll) BindText(statement, 1, key);
  int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) {
    if (InBatch()) _batchBroken = true;
    // SQLite rolls the failed statement back, so what was stored before stays as it was.
    Log::Error("Preferences: could not {} \"{}\": {} (SQLite code {})", what, key,
               sqlite3_errmsg(_db), rc);
  } else if (!_lostReason.empty()) {
    Log::Error("Preferences: \"{}\" is kept for this run only: {}", key, _lostReason);
  } else if (!InBatch() && WrittenHook()) {
    WrittenHook()();
  }
  sqlite3_reset(statement);
}

}  // namespace pl
