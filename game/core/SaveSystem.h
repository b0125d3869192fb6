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

  // --- Player settings (the settings panel) -----------------------------------------------
  // Each setter counts into SettingsRevision(), so what applies a setting (the speed display,
  // the follow camera, the menu music) sees a change made on the pause dialog at once.
  // Volumes are 0..1, clamped; a NaN is ignored.
  static constexpr float kDefaultSoundVolume = 1.0f;
  static constexpr float kDefaultMusicVolume = 0.5f;
  static void SetSoundVolume(float volume);  // everything heard
  static float GetSoundVolume();
  static void SetMusicVolume(float volume);  // the menu music
  static float GetMusicVolume();
  // The follow camera's smoothing time (seconds); `sceneValue` while the player never set it.
  static void SetCameraSmoothing(float seconds);
  static float GetCameraSmoothing(float sceneValue);
  // Speed display units: 0 km/h, 1 mph. Only what is shown: the rules count in km/h.
  static constexpr int kUnitsKmh = 0;
  static constexpr int kUnitsMph = 1;
  static void SetSpeedUnits(int units);
  static int GetSpeedUnits();
  // Picture quality: the sun's shadow map (off: blob shadows) and the particle effects
  // (0 none, 1 fewer, 2 all). Unset, both are at their best.
  static constexpr int kParticlesOff = 0;
  static constexpr int kParticlesLow = 1;
  static constexpr int kParticlesHigh = 2;
  static void SetShadows(bool on);
  static bool GetShadows();
  static void SetParticles(int level);
  static int GetParticles();
  // The player's binding of an input action ("gas"), as InputBindings' texts: the keys
  // ("Up W") and the controller button ("A"); either may be "". False, and nothing written to
  // `keys` and `pad`, while the action keeps its default.
  static void SetKeyBinding(std::string_view action, std::string_view keys, std::string_view pad);
  static bool GetKeyBinding(std::string_view action, std::string& keys, std::string& pad);
  static void ClearKeyBinding(std::string_view action);
  // Settings written by this process so far.
  static int SettingsRevision();
};

}  // namespace pl
