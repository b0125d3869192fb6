/*
 * Turns game progress, coins and player settings into string-keyed entries of the current
 * PreferencesStore. Fixed entries use literal names, while those for a vehicle, level, world or
 * action get theirs from Key, so a setter and its getter must build exactly the same text. Getters
 * supply the value for an absent entry, and nothing read is cached here. Level winnings and
 * rewards both reach the coin balance through AddPoints. The player settings at the end also check
 * values on the way in or out and count changes, so that users can notice them.
 */
#include "game/core/SaveSystem.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include "engine/prefs/PreferencesStore.h"

namespace pl {

namespace {

// Builds a composed key such as "vehicle_3_unlocked" on the stack; only a caller's text too
// long for the buffer makes it spill to the heap.
class Key {
 public:
  Key& Add(std::string_view text) {
    // Once _long holds text, later pieces must go there too, even if they would fit the buffer, or
    // the key would lose its order. With 90 characters in the buffer, adding 10 more exceeds 96,
    // so the 90 are copied to _long first and the 10 follow.
    if (_long.empty() && _size + text.size() <= _buffer.size()) {
      text.copy(_buffer.data() + _size, text.size());
      _size += text.size();
    } else {
      if (_long.empty()) _long.assign(_buffer.data(), _size);
      _long.append(text);
    }
    return *this;
  }
  // Decimal digits, a minus sign when negative, no leading zeros.
  Key& Add(int number) {
    std::array<char, 12> digits;
    auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    (void)ec;  // 12 characters always hold a 32-bit int
    return Add(std::string_view(digits.data(), static_cast<size_t>(end - digits.data())));
  }
  // The view points into this Key, so it is valid only while the Key lives and is not added to. A
  // temporary Key passed straight to a store call lasts until that call returns.
  operator std::string_view() const {
    return _long.empty() ? std::string_view(_buffer.data(), _size) : std::string_view(_long);
  }

 private:
  std::array<char, 96> _buffer{};
  size_t _size = 0;
  std::string _long;
};

// Asked for again on each access instead of being kept, so a call reaches whichever store is
// current at that moment.
PreferencesStore& Store() {
  return PreferencesStore::Current();
}

// Coins and counters must not wrap around (signed overflow is undefined behaviour).
int SaturatingAdd(int a, int64_t b) {
  // Widened before adding, so the sum is exact and can be compared with the int limits. Callers
  // pass at most a negated int as b, which keeps the 64-bit sum itself far from overflow.
  int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

Key VehicleKey(int v, std::string_view suffix) {
  Key key;
  key.Add("vehicle_").Add(v).Add(suffix);
  return key;
}

Key LevelKey(int level, std::string_view suffix) {
  Key key;
  key.Add("level_").Add(level).Add(suffix);
  return key;
}

// Shares the "vehicle_" prefix with VehicleKey, so characteristic names must stay clear of its
// suffixes: "unlocked" for vehicle 3 would also give "vehicle_3_unlocked".
Key CharacteristicKey(int vehicle, std::string_view characteristic, std::string_view suffix) {
  Key key;
  key.Add("vehicle_").Add(vehicle).Add("_").Add(characteristic).Add(suffix);
  return key;
}

constexpr std::string_view kCoins = "coins";

}  // namespace

// Remembers how many exceptions were already in flight, for the comparison in the destructor.
SaveSystem::Batch::Batch() : _exceptions(std::uncaught_exceptions()) {
  Store().BeginBatch();
}

SaveSystem::Batch::~Batch() {
  // Passes true unless an exception began after construction and is now unwinding this scope.
  // Comparing counts, not testing for zero, lets a batch created during an earlier unwinding still
  // end with true: 1 before and 1 now.
  if (_open) Store().EndBatch(std::uncaught_exceptions() == _exceptions);
}

void SaveSystem::Batch::End() {
  if (_open) Store().EndBatch(true);
  // Keeps the destructor, or a second End, from ending the batch again.
  _open = false;
}

void SaveSystem::SetFirstRun() {
  Store().SetInt("firstrun", 1);
}
bool SaveSystem::IsFirstRun() {
  // True until SetFirstRun has stored 1: the setter marks the first run as over.
  return Store().GetInt("firstrun", 0) != 1;
}

void SaveSystem::SetSound(int soundStatus) {
  Store().SetInt("sound_on", soundStatus);
}
bool SaveSystem::IsSoundOn() {
  return Store().GetInt("sound_on", 1) == 1;
}

void SaveSystem::SetSteering(int option) {
  Store().SetInt("steering_option", option);
}
int SaveSystem::GetSteering() {
  return Store().GetInt("steering_option", 0);
}

void SaveSystem::UnlockVehicle(int v) {
  Store().SetInt(VehicleKey(v, "_unlocked"), 1);
}
bool SaveSystem::IsVehicleUnlocked(int v) {
  return Store().GetInt(VehicleKey(v, "_unlocked"), 0) == 1;
}

void SaveSystem::SetCharacteristic(int vehicle, std::string_view characteristic, int value) {
  Store().SetInt(CharacteristicKey(vehicle, characteristic, ""), value);
}
int SaveSystem::GetCharacteristic(int vehicle, std::string_view characteristic) {
  return Store().GetInt(CharacteristicKey(vehicle, characteristic, ""), 0);
}

void SaveSystem::SetCurrentUpgradePrice(int vehicle, std::string_view characteristic, int value) {
  Store().SetInt(CharacteristicKey(vehicle, characteristic, "_price"), value);
}
int SaveSystem::GetCurrentUpgradePrice(int vehicle, std::string_view characteristic) {
  return Store().GetInt(CharacteristicKey(vehicle, characteristic, "_price"), 0);
}

void SaveSystem::SetUnlockVehicleVideo(int vehicle, int newValue) {
  // Here -1 is a request to count down by one, not a value to store: a stored 3 becomes 2. Any
  // other number replaces the entry.
  const int stored = newValue == -1 ? SaturatingAdd(GetUnlockVehicleVideo(vehicle), -1) : newValue;
  Store().SetInt(VehicleKey(vehicle, "_video_unlock"), stored);
}
int SaveSystem::GetUnlockVehicleVideo(int vehicle) {
  // An absent entry reads as -1, which keeps "never set" apart from a countdown that has reached
  // 0.
  return Store().GetInt(VehicleKey(vehicle, "_video_unlock"), -1);
}

void SaveSystem::SetSelectedVehicle(int vehicle) {
  Store().SetInt("selected_vehicle", vehicle);
}
int SaveSystem::GetSelectedVehicle() {
  return Store().GetInt("selected_vehicle", 0);
}

int SaveSystem::GetLevelReach(int world) {
  Key key;
  key.Add("level_reach_").Add(world);
  return Store().GetInt(key, 0);
}
void SaveSystem::IncreaseLevelReach(int world) {
  Key key;
  key.Add("level_reach_").Add(world);
  Store().SetInt(key, SaturatingAdd(GetLevelReach(world), 1));
}

int SaveSystem::GetCurrentPoints() {
  return Store().GetInt(kCoins, 0);
}
void SaveSystem::AddPoints(int points, bool setNewValue) {
  // With setNewValue the balance is replaced; otherwise points are added, and negative points
  // subtract.
  Store().SetInt(kCoins, setNewValue ? points : SaturatingAdd(GetCurrentPoints(), points));
}

bool SaveSystem::IsWorldUnlocked(int i) {
  Key key;
  key.Add("world_").Add(i).Add("_unlocked");
  return Store().GetInt(key, 0) == 1;
}
void SaveSystem::UnlockWorld(int i) {
  Key key;
  key.Add("world_").Add(i).Add("_unlocked");
  Store().SetInt(key, 1);
}
void SaveSystem::SaveSelectedWorld(int i) {
  Store().SetInt("selected_world", i);
}
int SaveSystem::GetSelectedWorld() {
  return Store().GetInt("selected_world", 0);
}

void SaveSystem::SetSelectedLevel(int level) {
  Store().SetInt("selected_level", level);
}
int SaveSystem::GetSelectedLevel() {
  return Store().GetInt("selected_level", 0);
}

void SaveSystem::SetLevelCompleted(int level) {
  Store().SetInt(LevelKey(level, "_completed"), 1);
}
bool SaveSystem::GetLevelCompleted(int level) {
  // Level -1 counts as completed without consulting the store.
  return level == -1 || Store().GetInt(LevelKey(level, "_completed"), 0) == 1;
}

void SaveSystem::SetLevelStars(int level, int stars) {
  const Key key = LevelKey(level, "_stars");
  // Keeps the best result: after 2 stars, a 1 changes nothing and a 3 replaces it.
  if (stars > Store().GetInt(key, 0)) Store().SetInt(key, stars);
}
int SaveSystem::GetLevelStars(int level) {
  return Store().GetInt(LevelKey(level, "_stars"), 0);
}

void SaveSystem::SetLevelPointsWon(int level, int points) {
  const Key key = LevelKey(level, "_points_won");
  const int stored = Store().GetInt(key, 0);
  if (stored == 0) {
    AddPoints(points, false);
  } else if (stored >= points) {
    return;
  } else {
    // Pays only the improvement over the recorded best: with 30 stored and 50 won, 20 coins are
    // added. The negation is done in 64 bits because the lowest int has no positive counterpart.
    AddPoints(SaturatingAdd(points, -static_cast<int64_t>(stored)), false);
  }
  // Both paying branches end here. Without this record the next win would be paid again in full.
  Store().SetInt(key, points);
}
int SaveSystem::GetLevelPointsWon(int level) {
  return Store().GetInt(LevelKey(level, "_points_won"), 0);
}

bool SaveSystem::IsLevelUnlocked(int level) {
  return Store().GetInt(LevelKey(level, "_unlocked"), 0) == 1;
}
void SaveSystem::SetLevelUnlocked(int level) {
  Store().SetInt(LevelKey(level, "_unlocked"), 1);
}

void SaveSystem::SaveGameplayData(float distanceFromCheckpoint) {
  Store().SetFloat("gameplay_distance_from_checkpoint", distanceFromCheckpoint);
}
void SaveSystem::ResetGameplayData() {
  Store().SetFloat("gameplay_distance_from_checkpoint", 0.0f);
}
float SaveSystem::GetDistanceFromCheckpoint() {
  return Store().GetFloat("gameplay_distance_from_checkpoint", 0.0f);
}

bool SaveSystem::IsRewarded(std::string_view option) {
  Key key;
  key.Add("click_rewarded_").Add(option);
  return Store().GetInt(key, 0) == 1;
}
// Does not look at the flag it sets, so a repeated call pays again; a caller wanting one payout
// per option asks IsRewarded first.
void SaveSystem::Reward(std::string_view option, int points) {
  Key key;
  key.Add("click_rewarded_").Add(option);
  Store().SetInt(key, 1);
  AddPoints(points, false);
}

void SaveSystem::SetPlateName(std::string_view value) {
  Store().SetString("platename", value);
}
std::string SaveSystem::GetPlateName() {
  return Store().GetString("platename", "");
}

void SaveSystem::SetGamePlayed(int isPlayed) {
  Store().SetInt("game_played", isPlayed);
}
bool SaveSystem::WasGameJustPlayed() {
  // Reading does not clear the flag; it holds until SetGamePlayed stores 0.
  return Store().GetInt("game_played", 0) != 0;
}

// ---- player settings ------------------------------------------------------------------

namespace {

constexpr std::string_view kSoundVolume = "sound_volume";
constexpr std::string_view kMusicVolume = "music_volume";
constexpr std::string_view kCameraSmoothing = "camera_smoothing";
constexpr std::string_view kSpeedUnits = "speed_units";
constexpr std::string_view kShadows = "quality_shadows";
constexpr std::string_view kParticles = "quality_particles";

// Lives in memory only and starts at 0 in each process. Compare it with a remembered value to
// detect a change; it rises even when a setter stores the same value again. The sound switch and
// steering option above do not touch it.
int g_settingsRevision = 0;

float Volume01(float v) {
  // NaN fails the comparison and would become 0, so callers test for it first. For other input,
  // 1.7 gives 1 and -0.2 gives 0.
  return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

Key BindingKey(std::string_view action, std::string_view suffix) {
  Key key;
  key.Add("binding_").Add(action).Add(suffix);
  return key;
}

}  // namespace

void SaveSystem::SetSoundVolume(float volume) {
  if (std::isnan(volume)) return;
  Store().SetFloat(kSoundVolume, Volume01(volume));
  ++g_settingsRevision;
}

float SaveSystem::GetSoundVolume() {
  const float v = Store().GetFloat(kSoundVolume, kDefaultSoundVolume);
  // A stored NaN falls back to the default instead of turning into silence through Volume01.
  return std::isnan(v) ? kDefaultSoundVolume : Volume01(v);
}

void SaveSystem::SetMusicVolume(float volume) {
  if (std::isnan(volume)) return;
  Store().SetFloat(kMusicVolume, Volume01(volume));
  ++g_settingsRevision;
}

float SaveSystem::GetMusicVolume() {
  const float v = Store().GetFloat(kMusicVolume, kDefaultMusicVolume);
  return std::isnan(v) ? kDefaultMusicVolume : Volume01(v);
}

void SaveSystem::SetCameraSmoothing(float seconds) {
  // Zero is accepted. Rejected input leaves both the stored value and the revision as they were.
  if (std::isnan(seconds) || seconds < 0) return;
  Store().SetFloat(kCameraSmoothing, seconds);
  ++g_settingsRevision;
}

float SaveSystem::GetCameraSmoothing(float sceneValue) {
  const float v = Store().GetFloat(kCameraSmoothing, sceneValue);
  // The scene's own value serves both when nothing is stored and when the stored number is
  // unusable.
  return std::isnan(v) || v < 0 ? sceneValue : v;
}

void SaveSystem::SetSpeedUnits(int units) {
  Store().SetInt(kSpeedUnits, units == kUnitsMph ? kUnitsMph : kUnitsKmh);
  ++g_settingsRevision;
}

int SaveSystem::GetSpeedUnits() {
  return Store().GetInt(kSpeedUnits, kUnitsKmh) == kUnitsMph ? kUnitsMph : kUnitsKmh;
}

void SaveSystem::SetShadows(bool on) {
  Store().SetInt(kShadows, on ? 1 : 0);
  ++g_settingsRevision;
}

bool SaveSystem::GetShadows() {
  return Store().GetInt(kShadows, 1) != 0;
}

void SaveSystem::SetParticles(int level) {
  Store().SetInt(kParticles, std::clamp(level, kParticlesOff, kParticlesHigh));
  ++g_settingsRevision;
}

int SaveSystem::GetParticles() {
  // Clamped on reading as well, so callers get a level in range even if the store holds another
  // number.
  return std::clamp(Store().GetInt(kParticles, kParticlesHigh), kParticlesOff, kParticlesHigh);
}

void SaveSystem::SetKeyBinding(std::string_view action, std::string_view keys,
                               std::string_view pad) {
  Store().SetString(BindingKey(action, "_keys"), keys);
  Store().SetString(BindingKey(action, "_pad"), pad);
  ++g_settingsRevision;
}

bool SaveSystem::GetKeyBinding(std::string_view action, std::string& keys, std::string& pad) {
  const Key keysKey = BindingKey(action, "_keys");
  const Key padKey = BindingKey(action, "_pad");
  // Both halves must be present; one alone counts as no binding. On false, keys and pad are left
  // untouched, so the caller's defaults survive.
  if (!Store().HasKey(keysKey) || !Store().HasKey(padKey)) return false;
  keys = Store().GetString(keysKey);
  pad = Store().GetString(padKey);
  return true;
}

void SaveSystem::ClearKeyBinding(std::string_view action) {
  Store().DeleteKey(BindingKey(action, "_keys"));
  Store().DeleteKey(BindingKey(action, "_pad"));
  ++g_settingsRevision;
}

int SaveSystem::SettingsRevision() {
  return g_settingsRevision;
}

}  // namespace pl
