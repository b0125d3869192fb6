// The persistent key-value store behind the game's saved progress: int, float and string
// values read with a default. The process has one current store (SQLite on the desktop, an
// in-memory one in tests); every write is also a `prefs` trace record.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pl {

class PreferencesStore {
 public:
  virtual ~PreferencesStore() = default;

  // A key stored with another type reads as absent, so the default comes back.
  virtual int GetInt(std::string_view key, int defaultValue = 0) = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") = 0;
  virtual bool HasKey(std::string_view key) = 0;

  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;

  // Writes between BeginBatch and EndBatch reach the store together or not at all: one
  // settlement, purchase or unlock is never left half-written by a crash or a refused write.
  // Batches nest; only the outermost one commits. EndBatch(false) drops the batch's writes
  // (a failure half-way through it). Reads inside a batch see its writes.
  void BeginBatch();
  void EndBatch(bool keep = true);
  bool InBatch() const { return _batchDepth > 0; }

  // The process-wide store. Never null: an in-memory store until something installs another.
  static PreferencesStore& Current();
  // Replaces (and destroys) the current store; nullptr installs a fresh in-memory store.
  // References obtained from Current() before the call must not be used after it.
  static void Install(std::unique_ptr<PreferencesStore> store);
  // Installs `store` (nullptr: a fresh in-memory one) and hands back the one it replaces, for
  // a stretch of work that must not touch the player's store.
  static std::unique_ptr<PreferencesStore> Exchange(std::unique_ptr<PreferencesStore> store);

 protected:
  // The `prefs` trace record every implementation writes for each write it is asked to do.
  static void TraceSet(std::string_view key, int value);
  static void TraceSet(std::string_view key, float value);
  static void TraceSet(std::string_view key, std::string_view value);
  static void TraceDelete(std::string_view key);
  static void TraceDeleteAll();

  // The outermost batch begins and ends; keep is false when its writes are to be dropped.
  virtual void BeginTransaction() {}
  virtual void EndTransaction(bool /*keep*/) {}

 private:
  int _batchDepth = 0;
  bool _batchKeep = true;
};

}  // namespace pl
