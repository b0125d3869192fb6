// Fuzz target: the store's file. The bytes become prefs.db in a private folder; opening it
// (a damaged one is moved aside) and reading the saved progress must never crash.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/prefs/SqlitePreferencesStore.h"
#include "game/core/SaveSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path folder =
      fs::temp_directory_path() / ("parkline-fuzz-store-" + std::to_string(::getpid()));
  pl::Log::SetConsole(false);
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  {
    std::ofstream out(folder / "prefs.db", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  pl::PreferencesStore::Install(pl::SqlitePreferencesStore::Open(folder));
  (void)pl::SaveSystem::GetCurrentPoints();
  (void)pl::SaveSystem::IsFirstRun();
  (void)pl::SaveSystem::GetPlateName();
  (void)pl::SaveSystem::GetDistanceFromCheckpoint();
  for (int level = -1; level < 4; ++level) {
    (void)pl::SaveSystem::GetLevelStars(level);
    (void)pl::SaveSystem::IsLevelUnlocked(level);
    (void)pl::SaveSystem::GetUnlockVehicleVideo(level);
  }
  pl::SaveSystem::AddPoints(1, false);
  pl::PreferencesStore::Install(nullptr);
  fs::remove_all(folder, ec);
  return 0;
}
