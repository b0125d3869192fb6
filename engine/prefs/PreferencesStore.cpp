/*
 * Owns the process's current store and counts nested batches for the implementations. Inner
 * BeginBatch and EndBatch calls only move the depth and the keep flag; the outermost pair reaches
 * the virtual BeginTransaction and EndTransaction.
 */
#include "engine/prefs/PreferencesStore.h"

#include "engine/log/Trace.h"
#include "engine/prefs/MemoryPreferencesStore.h"

namespace pl {

namespace {

// A function-local static is built on first use, so the slot is ready even for callers that run
// during static initialization.
std::unique_ptr<PreferencesStore>& Slot() {
  static std::unique_ptr<PreferencesStore> store;
  return store;
}

}  // namespace

PreferencesStore& PreferencesStore::Current() {
  auto& store = Slot();
  if (!store) store = std::make_unique<MemoryPreferencesStore>();
  return *store;
}

void PreferencesStore::Install(std::unique_ptr<PreferencesStore> store) {
  // The old store goes first so a file it holds is closed before anything else opens it.
  Slot().reset();
  Slot() = store ? std::move(store) : std::make_unique<MemoryPreferencesStore>();
}

std::unique_ptr<PreferencesStore> PreferencesStore::Exchange(
    std::unique_ptr<PreferencesStore> store) {
  // Moving the store out leaves it alive, so unlike Install, the old and new stores exist side by
  // side.
  std::unique_ptr<PreferencesStore> old = std::move(Slot());
  Slot() = store ? std::move(store) : std::make_unique<MemoryPreferencesStore>();
  return old;
}

void PreferencesStore::BeginBatch() {
  if (_batchDepth++ > 0) return;
  _batchKeep = true;
  Trace::Write("prefsBatch", {{"op", "begin"}});
  BeginTransaction();
}

void PreferencesStore::EndBatch(bool keep) {
  if (_batchDepth == 0) return;
  // One false is enough to drop everything: begin, begin, EndBatch(false), EndBatch(true) takes
  // the depth through 1, 2, 1, 0 and ends with EndTransaction(false).
  _batchKeep = _batchKeep && keep;
  if (--_batchDepth > 0) return;
  EndTransaction(_batchKeep);
  Trace::Write("prefsBatch", {{"op", _batchKeep ? "commit" : "rollback"}});
}

void PreferencesStore::TraceSet(std::string_view key, int value) {
  Trace::Write("prefs", {{"op", "set"}, {"key", key}, {"type", "int"}, {"value", value}});
}

void PreferencesStore::TraceSet(std::string_view key, float value) {
  Trace::Write("prefs", {{"op", "set"}, {"key", key}, {"type", "float"}, {"value", value}});
}

void PreferencesStore::TraceSet(std::string_view key, std::string_view value) {
  Trace::Write("prefs", {{"op", "set"}, {"key", key}, {"type", "string"}, {"value", value}});
}

void PreferencesStore::TraceDelete(std::string_view key) {
  Trace::Write("prefs", {{"op", "delete"}, {"key", key}});
}

void PreferencesStore::TraceDeleteAll() {
  Trace::Write("prefs", {{"op", "deleteAll"}});
}

}  // namespace pl
