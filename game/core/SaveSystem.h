// The game's saved progress and settings: typed operations over the current preferences store,
// which holds the only copy (nothing is cached here). Menus, the level flow and the services
// call it from the frame thread. Key texts, types and defaults are the saved-data format
// (docs/saved-data.md): a later version must read what an earlier one wrote.
#pragma once

#include <string>
#include <string_view>

namespace pl {

class SaveSystem {
 public:
  SaveSystem() = delete;

  // Everything saved while one Batch lives is stored together or not at all: a settlement,
  // a purchase, an unlock or a give-up is never left half-written by a crash or a refused
  // write. Declare one at the top of such an operation; batches nest, an exception leaving
  // the scope drops what the batch wrote.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Ends the batch before the end of its scope (saving what it wrote).
    void End();

   private:
    int _exceptions;
    bool _open = true;
  };

  static void SetFirstRun();
  static bool IsFirstRun();

  static void SetSound(int soundStatus);
  static bool IsSoundOn();

  // 0 on-screen buttons, 1 tilt, 2 on-screen steering wheel.
  static void SetSteering(int option);
  static int GetSteering();

  static void UnlockVehicle(int v);
  static bool IsVehicleUnlocked(int v);

  static void SetCharacteristic(int vehicle, std::string_view characteristic, int value);
  static int GetCharacteristic(int vehicle, std::string_view characteristic);
  static void SetCurrentUpgradePrice(int vehicle, std::string_view characteristic, int value);
  static int GetCurrentUpgradePrice(int vehicle, std::string_view characteristic);

  // Rewarded videos still to watch to unlock a vehicle; -1 means not set yet. Passing -1 as
  // newValue stores one video fewer than the current count.
  static void SetUnlockVehicleVideo(int vehicle, int newValue);
  static int GetUnlockVehicleVideo(int vehicle);

  static void SetSelectedVehicle(int vehicle);
  static int GetSelectedVehicle();

  static int GetLevelReach(int world);
  static void IncreaseLevelReach(int world);

  // The coin total ("coins"); it may be negative.
  static int GetCurrentPoints();
  // Adds points (negative for a purchase or a penalty) or, with setNewValue, replaces the
  // total. Sums beyond the 32-bit range stop at its ends.
  static void AddPoints(int points, bool setNewValue);

  static bool IsWorldUnlocked(int i);
  static void UnlockWorld(int i);
  static void SaveSelectedWorld(int i);
  static int GetSelectedWorld();

  // Levels are zero-based.
  static void SetSelectedLevel(int level);
  static int GetSelectedLevel();
  static void SetLevelCompleted(int level);
  // Level -1, the one before the first, always counts as completed.
  static bool GetLevelCompleted(int level);
  // Keeps the best star count (0 to 3).
  static void SetLevelStars(int level, int stars);
  static int GetLevelStars(int level);
  // Keeps the best points of a level and pays only the improvement into the coins.
  static void SetLevelPointsWon(int level, int points);
  static int GetLevelPointsWon(int level);
  static bool IsLevelUnlocked(int level);
  static void SetLevelUnlocked(int level);

  // Distance from the last checkpoint (metres).
  static void SaveGameplayData(float distanceFromCheckpoint);
  static void ResetGameplayData();
  static float GetDistanceFromCheckpoint();

  // One-time rewards for the social links, by network name ("Instagram", "YouTube", ...).
  // Reward marks the option paid and adds the points; the caller checks IsRewarded first.
  static bool IsRewarded(std::string_view option);
  static void Reward(std::string_view option, int points);

  static void SetPlateName(std::string_view value);
  static std::string GetPlateName();

  static void SetGamePlayed(int isPlayed);
  static bool WasGameJustPlayed();
};

}  // namespace pl
