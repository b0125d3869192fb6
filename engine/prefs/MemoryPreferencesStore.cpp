/*
 * Keeps the values in one map of variants, where the alternative held is the stored type, so a
 * read must ask for that same type to find its value. Writes change the live map at once, even
 * inside a batch, and a dropped batch is undone by putting back the copy taken at its start.
 */
#include "engine/prefs/MemoryPreferencesStore.h"

namespace pl {

int MemoryPreferencesStore::GetInt(std::string_view key, int defaultValue) {
  auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : defaultValue;
}

float MemoryPreferencesStore::GetFloat(std::string_view key, float defaultValue) {
  auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  const float* value = std::get_if<float>(&it->second);
  return value ? *value : defaultValue;
}

std::string MemoryPreferencesStore::GetString(std::string_view key, std::string_view defaultValue) {
  auto it = _values.find(key);
  if (it != _values.end()) {
    if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
  }
  return std::string(defaultValue);
}

bool MemoryPreferencesStore::HasKey(std::string_view key) {
  return _values.contains(key);
}

template <typename T>
void MemoryPreferencesStore::Store(std::string_view key, T value) {
  // The map's std::less<> lets a string_view be looked up directly; a string is built only for a
  // new key.
  auto it = _values.find(key);
  if (it == _values.end()) {
    _values.emplace(std::string(key), Value(std::move(value)));
  } else {
    // Assignment replaces the type too: after SetInt and then SetString on one key, GetInt returns
    // its default.
    it->second = std::move(value);
  }
}

void MemoryPreferencesStore::SetInt(std::string_view key, int value) {
  TraceSet(key, value);
  Store(key, value);
}

void MemoryPreferencesStore::SetFloat(std::string_view key, float value) {
  TraceSet(key, value);
  Store(key, value);
}

void MemoryPreferencesStore::SetString(std::string_view key, std::string_view value) {
  TraceSet(key, value);
  Store(key, std::string(value));
}

void MemoryPreferencesStore::DeleteKey(std::string_view key) {
  TraceDelete(key);
  auto it = _values.find(key);
  if (it != _values.end()) _values.erase(it);
}

void MemoryPreferencesStore::EndTransaction(bool keep) {
  // A kept batch needs no copying, because _values already holds its writes.
  if (!keep) _values = std::move(_before);
  _before.clear();
}

void MemoryPreferencesStore::DeleteAll() {
  TraceDeleteAll();
  _values.clear();
}

}  // namespace pl
