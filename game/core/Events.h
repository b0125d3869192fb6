// The names of the game's events, in one place: every raise and every subscription uses these
// constants, so a misspelt name is a compile error instead of a silent no-op. Scene files may
// name an event by text (an `EventSample` button); the loader checks such names against `All`.
#pragma once

#include <array>
#include <string_view>

namespace pl::Events {

// Level start.
inline constexpr std::string_view LevelsInitialized = "LevelsInitialized";
inline constexpr std::string_view LevelSetup = "LevelSetup";
inline constexpr std::string_view PlayerCarSpawned = "PlayerCarSpawned";
inline constexpr std::string_view InitCamera = "InitCamera";
// The run: moving off, parking, crashing, pausing.
inline constexpr std::string_view CarMoved = "CarMoved";
inline constexpr std::string_view CheckParking = "CheckParking";
inline constexpr std::string_view SuccessfulParking = "SuccessfulParking";
inline constexpr std::string_view RestartByCollision = "RestartByCollision";
inline constexpr std::string_view StopCar = "StopCar";
inline constexpr std::string_view StopGame = "StopGame";
inline constexpr std::string_view ResumeGame = "ResumeGame";
// Rewind and recording.
inline constexpr std::string_view Rewind = "Rewind";
inline constexpr std::string_view StartRewind = "StartRewind";
inline constexpr std::string_view StopRewind = "StopRewind";
inline constexpr std::string_view StartRecording = "StartRecording";
inline constexpr std::string_view StopRecording = "StopRecording";
// Road rules.
inline constexpr std::string_view CheckSpeed = "CheckSpeed";
inline constexpr std::string_view SpeedStopped = "SpeedStopped";
inline constexpr std::string_view StopCheckSpeed = "StopCheckSpeed";
inline constexpr std::string_view SemaphoreInfraction = "SemaphoreInfraction";
inline constexpr std::string_view ManualTriggerCheckpoint = "ManualTriggerCheckpoint";
inline constexpr std::string_view OutOfWaitPoint = "OutOfWaitPoint";
// Cameras.
inline constexpr std::string_view ShowOrbitCamera = "ShowOrbitCamera";
inline constexpr std::string_view HideOrbitCamera = "HideOrbitCamera";
inline constexpr std::string_view SwitchBackCamera = "SwitchBackCamera";
inline constexpr std::string_view SwitchFrontCamera = "SwitchFrontCamera";
// Menus, coins and the plate.
inline constexpr std::string_view RefreshCoins = "RefreshCoins";
inline constexpr std::string_view RefreshCoinsAwarded = "RefreshCoinsAwarded";
inline constexpr std::string_view RefreshUI = "RefreshUI";
inline constexpr std::string_view UnlockVehicleVideo = "UnlockVehicleVideo";
inline constexpr std::string_view RefreshPlate = "RefreshPlate";
inline constexpr std::string_view NoVideoAdsDialog = "NoVideoAdsDialog";

// Every name above, for checking names that content gives as text.
inline constexpr std::array All{
    LevelsInitialized,
    LevelSetup,
    PlayerCarSpawned,
    InitCamera,
    CarMoved,
    CheckParking,
    SuccessfulParking,
    RestartByCollision,
    StopCar,
    StopGame,
    ResumeGame,
    Rewind,
    StartRewind,
    StopRewind,
    StartRecording,
    StopRecording,
    CheckSpeed,
    SpeedStopped,
    StopCheckSpeed,
    SemaphoreInfraction,
    ManualTriggerCheckpoint,
    OutOfWaitPoint,
    ShowOrbitCamera,
    HideOrbitCamera,
    SwitchBackCamera,
    SwitchFrontCamera,
    RefreshCoins,
    RefreshCoinsAwarded,
    RefreshUI,
    UnlockVehicleVideo,
    RefreshPlate,
    NoVideoAdsDialog,
};

constexpr bool IsKnown(std::string_view name) {
  for (auto known : All)
    if (known == name) return true;
  return false;
}

}  // namespace pl::Events
