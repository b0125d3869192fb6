// The desktop preferences store: one SQLite file, prefs.db, in the game's data folder. The app
// opens it at start-up and installs it as the current store. Every write is durable when it
// returns (WAL, synchronous=FULL); a damaged file is moved aside and the game starts fresh; a
// write that cannot reach the disk is logged and the game goes on.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/prefs/PreferencesStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pl {

class SqlitePreferencesStore final : public PreferencesStore {
  struct Token {};

 public:
  static constexpr const char* kFileName = "prefs.db";
  // Stored in PRAGMA user_version; raise it with a migration whenever the table changes.
  static constexpr int kSchemaVersion = 1;

  // Opens folder/prefs.db, creating the folder (and its parents) and the file when missing.
  // Never returns null and never throws. Only a file SQLite calls damaged (not a database,
  // corrupt, failing its check, or a table that is not ours) is moved aside. On any other
  // failure (no descriptors, a full disk, a folder where the -wal goes, a read-only folder)
  // every file stays as it is: the store reads what the file holds if it can, keeps the run's
  // values in memory and logs every write it cannot keep. A file-size limit makes writes
  // fail instead of ending the process (SIGXFSZ is ignored from here on).
  static std::unique_ptr<SqlitePreferencesStore> Open(const std::filesystem::path& folder);
  // A store on a private in-memory database (benchmarks, tests); nothing is logged as lost.
  static std::unique_ptr<SqlitePreferencesStore> OpenInMemory();
  // $XDG_DATA_HOME/parkline, else ~/.local/share/parkline.
  static std::filesystem::path DefaultFolder();

  explicit SqlitePreferencesStore(Token) {}
  ~SqlitePreferencesStore() override;
  SqlitePreferencesStore(const SqlitePreferencesStore&) = delete;
  SqlitePreferencesStore& operator=(const SqlitePreferencesStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) override;
  float GetFloat(std::string_view key, float defaultValue = 0) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") override;
  bool HasKey(std::string_view key) override;

  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

  // True when the values live in the file (false for OpenInMemory and after a fallback).
  bool IsPersistent() const { return !_file.empty(); }
  // The database file, empty when the store is in memory.
  const std::filesystem::path& FilePath() const { return _file; }
  // Why this run's writes cannot reach the disk; empty when they can (or for OpenInMemory).
  const std::string& LostReason() const { return _lostReason; }

  // Tests: called before every file sync of the stores opened afterwards (an empty function
  // turns it off), so a test can end the process at each point where SQLite makes data durable.
  static void SetSyncHook(std::function<void()> hook);
  // Called after each write that reached the file (a single value, or a batch's commit), for
  // a platform that must copy the file on (the browser's database); empty turns it off.
  static void SetWrittenHook(std::function<void()> hook);

 protected:
  void BeginTransaction() override;
  void EndTransaction(bool keep) override;

 private:
  // Failed: not the file's fault (it is still read); Refused: left alone and not read.
  enum class OpenResult { Ok, Damaged, Failed, Refused };

  enum class CloseMode { Checkpoint, AsFound };

  OpenResult TryOpen(const std::filesystem::path& file, std::string& why);
  // Creates the table in a new database; returns the SQLite code.
  int CreateSchema(std::string& why);
  // Runs a one-row query: SQLITE_ROW with the first column in out, else the code with why set.
  int QueryOne(const char* sql, std::string& out, std::string& why);
  bool PrepareStatements(std::string& why, int* failedRc = nullptr);
  void OpenMemory(std::string lostReason);
  // After an open failure that is not the file's: copies the file's values into the memory
  // database without writing to the file. Returns how many values were read, -1 for none.
  int ReadIntoMemory(const std::filesystem::path& file);
  void Close(CloseMode mode = CloseMode::Checkpoint);

  // Binds the key as parameter 1 and runs a write statement; failures are logged, not thrown.
  void RunWrite(sqlite3_stmt* statement, std::string_view key, const char* what);
  // Steps the read statement for key; true with a row to read, false when absent or failing.
  bool FindRow(std::string_view key);
  bool RowHasType(const char* type);

  sqlite3* _db = nullptr;
  sqlite3_stmt* _get = nullptr;
  sqlite3_stmt* _set = nullptr;
  sqlite3_stmt* _delete = nullptr;
  sqlite3_stmt* _deleteAll = nullptr;
  std::filesystem::path _file;
  // Set when the store fell back to memory: why the values cannot reach the disk this run.
  std::string _lostReason;
  bool _batchBroken = false;  // a write of the open batch failed: the batch is dropped
};

}  // namespace pl
