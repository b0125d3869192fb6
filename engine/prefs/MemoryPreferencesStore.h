// A preferences store that lives only as long as the process: the default current store until
// the app installs the SQLite one, and the store most tests run against. Same typed semantics
// and trace records as the desktop store.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

#include "engine/prefs/PreferencesStore.h"

namespace pl {

class MemoryPreferencesStore final : public PreferencesStore {
 public:
  int GetInt(std::string_view key, int defaultValue = 0) override;
  float GetFloat(std::string_view key, float defaultValue = 0) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") override;
  bool HasKey(std::string_view key) override;

  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

 protected:
  void BeginTransaction() override { _before = _values; }
  void EndTransaction(bool keep) override;

 private:
  using Value = std::variant<int, float, std::string>;
  template <typename T>
  void Store(std::string_view key, T value);

  std::map<std::string, Value, std::less<>> _values;
  std::map<std::string, Value, std::less<>> _before;  // the values when the batch began
};

}  // namespace pl
