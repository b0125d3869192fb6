// The saved-data format and the progress rules on top of it: exact keys and types for every
// operation, fresh-install defaults, and the read-modify-write operations. Runs over the
// in-memory store and the SQLite store, through a recording wrapper that lists every write.
#include "game/core/SaveSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <sstream>
#include <utility>

#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/prefs/SqlitePreferencesStore.h"

namespace pl {
namespace {

// One write as the store saw it; values are shown as text ("1", "12.5", "PARK").
struct Write {
  // One of "set", "delete" or "deleteAll". Deletions leave type and value empty, and "deleteAll"
  // leaves the key empty too.
  std::string op;
  std::string key;
  std::string type;
  std::string value;
  // Memberwise equality lets a whole list of writes be compared at once, so key, type, value and
  // order are all checked.
  bool operator==(const Write&) const = default;
};
using Writes = std::vector<Write>;

// Lets a failed comparison print the writes in readable form.
std::ostream& operator<<(std::ostream& out, const Write& w) {
  return out << w.op << " " << w.key << " " << w.type << " " << w.value;
}

// Stream formatting drops trailing zeros, so 12.5f gives "12.5" and 0 gives "0", where
// std::to_string would give "12.500000".
std::string FloatText(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Passes everything to the store it wraps and records the writes.
class RecordingStore final : public PreferencesStore {
 public:
  // Takes ownership of the wrapped store, which therefore lives exactly as long as the wrapper.
  explicit RecordingStore(std::unique_ptr<PreferencesStore> inner) : _inner(std::move(inner)) {}

  // Reads pass through unrecorded, so an empty write list after a getter means that the getter
  // changed nothing.
  int GetInt(std::string_view key, int d) override { return _inner->GetInt(key, d); }
  float GetFloat(std::string_view key, float d) override { return _inner->GetFloat(key, d); }
  std::string GetString(std::string_view key, std::string_view d) override {
    return _inner->GetString(key, d);
  }
  bool HasKey(std::string_view key) override { return _inner->HasKey(key); }
  // Every setter notes the type it was called through, so a value saved with the wrong type fails
  // a test even if it reads back correctly.
  void SetInt(std::string_view key, int v) override {
    writes.push_back({"set", std::string(key), "int", std::to_string(v)});
    _inner->SetInt(key, v);
  }
  void SetFloat(std::string_view key, float v) override {
    writes.push_back({"set", std::string(key), "float", FloatText(v)});
    _inner->SetFloat(key, v);
  }
  void SetString(std::string_view key, std::string_view v) override {
    writes.push_back({"set", std::string(key), "string", std::string(v)});
    _inner->SetString(key, v);
  }
  void DeleteKey(std::string_view key) override {
    writes.push_back({"delete", std::string(key), "", ""});
    _inner->DeleteKey(key);
  }
  // Recorded like any other write, so tests that wipe the store have to drop this entry before
  // they compare.
  void DeleteAll() override {
    writes.push_back({"deleteAll", "", "", ""});
    _inner->DeleteAll();
  }

  // Grows in call order until TakeWrites empties it.
  Writes writes;

 private:
  std::unique_ptr<PreferencesStore> _inner;
};

enum class Backing { Memory, Sqlite };

// Found by GoogleTest through the parameter's namespace, so failures show the store's name instead
// of a raw value.
void PrintTo(Backing backing, std::ostream* out) {
  *out << (backing == Backing::Memory ? "Memory" : "Sqlite");
}

// Runs every test once per store. SaveSystem is never handed a store; it reaches the installed one
// through PreferencesStore.
class SaveSystemTest : public testing::TestWithParam<Backing> {
 protected:
  void SetUp() override {
    std::unique_ptr<PreferencesStore> inner;
    if (GetParam() == Backing::Memory) {
      inner = std::make_unique<MemoryPreferencesStore>();
    } else {
      inner = SqlitePreferencesStore::OpenInMemory();
    }
    auto recording = std::make_unique<RecordingStore>(std::move(inner));
    // The plain pointer is taken before ownership moves into Install, as the recorder could not be
    // reached with its own type afterwards.
    store = recording.get();
    PreferencesStore::Install(std::move(recording));
  }
  // Takes the store out again so that no saved values carry over into the next test.
  void TearDown() override { PreferencesStore::Install(nullptr); }

  // Hands over the writes so far and leaves an empty list, so each call covers just what happened
  // since the previous one.
  Writes TakeWrites() { return std::exchange(store->writes, {}); }

  RecordingStore* store = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Stores, SaveSystemTest, testing::Values(Backing::Memory, Backing::Sqlite),
                         [](const auto& info) {
                           // Becomes the last part of the test name, as in a name ending in
                           // "/Memory", and so must be plain letters or digits.
                           return info.param == Backing::Memory ? "Memory" : "Sqlite";
                         });

// Turns flags into text so that they fit the same tables as numbers and strings.
std::string Bool(bool b) {
  return b ? "true" : "false";
}

// Each operation writes exactly these keys and types, and its getter reads the value back.
struct KeyCase {
  // Shown as the trace label when a row fails.
  const char* name;
  // The operation under test, run against a store that was just wiped.
  std::function<void()> write;
  // The complete list of writes in order; an extra write fails the row just as a missing one does.
  Writes expected;
  // Returns text whatever the getter's type, so one table covers flags, numbers and strings.
  std::function<std::string()> read;
  std::string readBack;
};

// Must stay above the table: both are initialized at startup in the order they appear, and a row
// builds its expected key from this text.
const std::string kLongText(150, 'q');

// Rows that build on a stored value start from the defaults: a level reach goes from 0 to 1, and 5
// points won also bring the coins from 0 to 5. Odd ids and texts are there to show that keys are
// assembled literally, sign, quotes and all.
const KeyCase kKeyCases[] = {
    {"FirstRun",
     [] { SaveSystem::SetFirstRun(); },
     {{"set", "firstrun", "int", "1"}},
     [] { return Bool(SaveSystem::IsFirstRun()); },
     "false"},
    {"SoundOff",
     [] { SaveSystem::SetSound(0); },
     {{"set", "sound_on", "int", "0"}},
     [] { return Bool(SaveSystem::IsSoundOn()); },
     "false"},
    {"Steering",
     [] { SaveSystem::SetSteering(2); },
     {{"set", "steering_option", "int", "2"}},
     [] { return std::to_string(SaveSystem::GetSteering()); },
     "2"},
    {"UnlockVehicle",
     [] { SaveSystem::UnlockVehicle(3); },
     {{"set", "vehicle_3_unlocked", "int", "1"}},
     [] { return Bool(SaveSystem::IsVehicleUnlocked(3)); },
     "true"},
    {"UnlockVehicleMinusOne",
     [] { SaveSystem::UnlockVehicle(-1); },
     {{"set", "vehicle_-1_unlocked", "int", "1"}},
     [] { return Bool(SaveSystem::IsVehicleUnlocked(-1) && !SaveSystem::IsVehicleUnlocked(1)); },
     "true"},
    {"Characteristic",
     [] { SaveSystem::SetCharacteristic(2, "speed", 4); },
     {{"set", "vehicle_2_speed", "int", "4"}},
     [] { return std::to_string(SaveSystem::GetCharacteristic(2, "speed")); },
     "4"},
    {"CharacteristicNegativeVehicle",
     [] { SaveSystem::SetCharacteristic(-12, "brake", -3); },
     {{"set", "vehicle_-12_brake", "int", "-3"}},
     [] { return std::to_string(SaveSystem::GetCharacteristic(-12, "brake")); },
     "-3"},
    {"CharacteristicEmptyText",
     [] { SaveSystem::SetCharacteristic(0, "", 9); },
     {{"set", "vehicle_0_", "int", "9"}},
     [] { return std::to_string(SaveSystem::GetCharacteristic(0, "")); },
     "9"},
    {"CharacteristicSqlText",
     [] { SaveSystem::SetCharacteristic(1, "x'; DROP TABLE prefs;--", 5); },
     {{"set", "vehicle_1_x'; DROP TABLE prefs;--", "int", "5"}},
     [] { return std::to_string(SaveSystem::GetCharacteristic(1, "x'; DROP TABLE prefs;--")); },
     "5"},
    {"CharacteristicLongText",
     [] { SaveSystem::SetCharacteristic(7, kLongText, 8); },
     {{"set", "vehicle_7_" + kLongText, "int", "8"}},
     [] { return std::to_string(SaveSystem::GetCharacteristic(7, kLongText)); },
     "8"},
    {"UpgradePrice",
     [] { SaveSystem::SetCurrentUpgradePrice(2, "speed", 900); },
     {{"set", "vehicle_2_speed_price", "int", "900"}},
     [] {
       // Reads both values because their keys differ by just the "_price" ending; the
       // characteristic must stay 0 when the price is set.
       return std::to_string(SaveSystem::GetCurrentUpgradePrice(2, "speed")) + "/" +
              std::to_string(SaveSystem::GetCharacteristic(2, "speed"));
     },
     "900/0"},
    {"UnlockVideo",
     [] { SaveSystem::SetUnlockVehicleVideo(10, 3); },
     {{"set", "vehicle_10_video_unlock", "int", "3"}},
     [] { return std::to_string(SaveSystem::GetUnlockVehicleVideo(10)); },
     "3"},
    {"SelectedVehicle",
     [] { SaveSystem::SetSelectedVehicle(3); },
     {{"set", "selected_vehicle", "int", "3"}},
     [] { return std::to_string(SaveSystem::GetSelectedVehicle()); },
     "3"},
    {"LevelReach",
     [] { SaveSystem::IncreaseLevelReach(-2); },
     {{"set", "level_reach_-2", "int", "1"}},
     [] { return std::to_string(SaveSystem::GetLevelReach(-2)); },
     "1"},
    {"CoinsNewValue",
     [] { SaveSystem::AddPoints(-70, true); },
     {{"set", "coins", "int", "-70"}},
     [] { return std::to_string(SaveSystem::GetCurrentPoints()); },
     "-70"},
    {"UnlockWorld",
     [] { SaveSystem::UnlockWorld(12); },
     {{"set", "world_12_unlocked", "int", "1"}},
     [] { return Bool(SaveSystem::IsWorldUnlocked(12)); },
     "true"},
    {"SelectedWorld",
     [] { SaveSystem::SaveSelectedWorld(1); },
     {{"set", "selected_world", "int", "1"}},
     [] { return std::to_string(SaveSystem::GetSelectedWorld()); },
     "1"},
    {"SelectedLevel",
     [] { SaveSystem::SetSelectedLevel(4); },
     {{"set", "selected_level", "int", "4"}},
     [] { return std::to_string(SaveSystem::GetSelectedLevel()); },
     "4"},
    {"LevelCompleted",
     [] { SaveSystem::SetLevelCompleted(19); },
     {{"set", "level_19_completed", "int", "1"}},
     [] { return Bool(SaveSystem::GetLevelCompleted(19)); },
     "true"},
    {"LevelStarsLargestLevel",
     [] { SaveSystem::SetLevelStars(2147483647, 3); },
     {{"set", "level_2147483647_stars", "int", "3"}},
     [] { return std::to_string(SaveSystem::GetLevelStars(2147483647)); },
     "3"},
    {"LevelPointsSmallestLevel",
     [] { SaveSystem::SetLevelPointsWon(-2147483647 - 1, 5); },
     {{"set", "coins", "int", "5"}, {"set", "level_-2147483648_points_won", "int", "5"}},
     [] { return std::to_string(SaveSystem::GetLevelPointsWon(-2147483647 - 1)); },
     "5"},
    {"LevelUnlockedMinusOne",
     [] { SaveSystem::SetLevelUnlocked(-1); },
     {{"set", "level_-1_unlocked", "int", "1"}},
     [] { return Bool(SaveSystem::IsLevelUnlocked(-1) && !SaveSystem::IsLevelUnlocked(1)); },
     "true"},
    {"LevelUnlockedZero",
     [] { SaveSystem::SetLevelUnlocked(0); },
     {{"set", "level_0_unlocked", "int", "1"}},
     [] { return Bool(SaveSystem::IsLevelUnlocked(0)); },
     "true"},
    {"GameplayData",
     [] { SaveSystem::SaveGameplayData(12.5f); },
     {{"set", "gameplay_distance_from_checkpoint", "float", "12.5"}},
     [] { return FloatText(SaveSystem::GetDistanceFromCheckpoint()); },
     "12.5"},
    {"ResetGameplayData",
     [] { SaveSystem::ResetGameplayData(); },
     {{"set", "gameplay_distance_from_checkpoint", "float", "0"}},
     [] { return FloatText(SaveSystem::GetDistanceFromCheckpoint()); },
     "0"},
    {"RewardInstagram",
     [] { SaveSystem::Reward("Instagram", 50); },
     {{"set", "click_rewarded_Instagram", "int", "1"}, {"set", "coins", "int", "50"}},
     [] { return Bool(SaveSystem::IsRewarded("Instagram") && !SaveSystem::IsRewarded("YouTube")); },
     "true"},
    {"RewardCallerText",
     [] { SaveSystem::Reward("it's \"x\"", 0); },
     {{"set", "click_rewarded_it's \"x\"", "int", "1"}, {"set", "coins", "int", "0"}},
     [] { return Bool(SaveSystem::IsRewarded("it's \"x\"")); },
     "true"},
    {"PlateName",
     [] { SaveSystem::SetPlateName("PARK 42"); },
     {{"set", "platename", "string", "PARK 42"}},
     [] { return SaveSystem::GetPlateName(); },
     "PARK 42"},
    {"GamePlayed",
     [] { SaveSystem::SetGamePlayed(2); },
     {{"set", "game_played", "int", "2"}},
     [] { return Bool(SaveSystem::WasGameJustPlayed()); },
     "true"},
};

TEST_P(SaveSystemTest, EachOperationWritesItsKeyWithItsType) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    // Wiping before each row keeps rows independent. Several of them add to the same coins key, so
    // leftovers would change the expected values.
    PreferencesStore::Current().DeleteAll();
    // Throws away the recorded wipe so that just the row's own writes are compared.
    TakeWrites();
    c.write();
    EXPECT_EQ(TakeWrites(), c.expected);
    EXPECT_EQ(c.read(), c.readBack);
    // The list was emptied before the getter ran, so whatever shows up here came from the read.
    EXPECT_EQ(TakeWrites(), Writes{}) << "reads must not write";
  }
}

TEST_P(SaveSystemTest, AFreshInstallReadsTheDefaults) {
  // Each pair holds the expected text and the getter. Most defaults are 0, false or empty. The
  // unlock videos read -1 while absent, sound is on, the first run is still pending and level -1
  // counts as completed.
  const std::pair<const char*, std::function<std::string()>> defaults[] = {
      {"true", [] { return Bool(SaveSystem::IsFirstRun()); }},
      {"0", [] { return std::to_string(SaveSystem::GetCurrentPoints()); }},
      {"true", [] { return Bool(SaveSystem::IsSoundOn()); }},
      {"0", [] { return std::to_string(SaveSystem::GetSteering()); }},
      {"-1", [] { return std::to_string(SaveSystem::GetUnlockVehicleVideo(0)); }},
      {"-1", [] { return std::to_string(SaveSystem::GetUnlockVehicleVideo(7)); }},
      {"-1", [] { return std::to_string(SaveSystem::GetUnlockVehicleVideo(-1)); }},
      {"true", [] { return Bool(SaveSystem::GetLevelCompleted(-1)); }},
      {"false", [] { return Bool(SaveSystem::GetLevelCompleted(0)); }},
      {"false", [] { return Bool(SaveSystem::IsLevelUnlocked(0)); }},
      {"false", [] { return Bool(SaveSystem::IsVehicleUnlocked(0)); }},
      {"0", [] { return std::to_string(SaveSystem::GetSelectedVehicle()); }},
      {"0", [] { return std::to_string(SaveSystem::GetSelectedLevel()); }},
      {"0", [] { return std::to_string(SaveSystem::GetLevelStars(0)); }},
      {"0", [] { return std::to_string(SaveSystem::GetLevelPointsWon(0)); }},
      {"0", [] { return std::to_string(SaveSystem::GetLevelReach(0)); }},
      {"false", [] { return Bool(SaveSystem::IsWorldUnlocked(0)); }},
      {"0", [] { return std::to_string(SaveSystem::GetSelectedWorld()); }},
      {"0", [] { return std::to_string(SaveSystem::GetCharacteristic(0, "speed")); }},
      {"0", [] { return std::to_string(SaveSystem::GetCurrentUpgradePrice(0, "speed")); }},
      {"0", [] { return FloatText(SaveSystem::GetDistanceFromCheckpoint()); }},
      {"false", [] { return Bool(SaveSystem::IsRewarded("Instagram")); }},
      {"", [] { return SaveSystem::GetPlateName(); }},
      {"false", [] { return Bool(SaveSystem::WasGameJustPlayed()); }},
  };
  // The index is printed on failure because the rows carry no name.
  for (size_t i = 0; i < std::size(defaults); ++i)
    EXPECT_EQ(defaults[i].second(), defaults[i].first) << "default #" << i;
  // Asking for a default must not store it.
  EXPECT_EQ(TakeWrites(), Writes{});
}

// Values are put into the store directly, since the setters would not produce a 2 for these flags.
TEST_P(SaveSystemTest, FlagsCountOnlyTheValueOne) {
  PreferencesStore& prefs = PreferencesStore::Current();
  prefs.SetInt("firstrun", 2);
  prefs.SetInt("vehicle_0_unlocked", 2);
  prefs.SetInt("sound_on", 2);
  prefs.SetInt("game_played", -1);
  // The key holds 1 once the first run is over, so a 2 still reads as a first run.
  EXPECT_TRUE(SaveSystem::IsFirstRun());
  EXPECT_FALSE(SaveSystem::IsVehicleUnlocked(0));
  // An absent key means sound on, but a stored value has to be exactly 1, so a 2 turns it off.
  EXPECT_FALSE(SaveSystem::IsSoundOn());
  EXPECT_TRUE(SaveSystem::WasGameJustPlayed());  // any value but 0
}

TEST_P(SaveSystemTest, AddPointsAddsSignedPointsWithoutALowerBound) {
  SaveSystem::AddPoints(100, false);
  SaveSystem::AddPoints(-300, false);
  // 100 minus 300 gives -200; the total is not held at zero.
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), -200);
  // With true the amount replaces the total, so the result is 40 and not -160.
  SaveSystem::AddPoints(40, true);
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 40);
}

TEST_P(SaveSystemTest, TotalsStopAtTheEndsOfTheIntRangeInsteadOfWrapping) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  SaveSystem::AddPoints(kMax - 1, true);
  // One below the maximum plus 5 would pass the end by 4; the total stops at the maximum, where
  // plain int addition would overflow.
  SaveSystem::AddPoints(5, false);
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), kMax);
  SaveSystem::AddPoints(kMin + 1, true);
  SaveSystem::AddPoints(-5, false);
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), kMin);
  // Any value other than -1 is stored as given, which places the counter at the lowest int.
  SaveSystem::SetUnlockVehicleVideo(0, kMin);
  // -1 asks for one less, which cannot go below the lowest int and so leaves the value as it is.
  SaveSystem::SetUnlockVehicleVideo(0, -1);
  EXPECT_EQ(SaveSystem::GetUnlockVehicleVideo(0), kMin);
  // Stored directly, because counting up to the maximum one step at a time is not practical.
  PreferencesStore::Current().SetInt("level_reach_0", kMax);
  SaveSystem::IncreaseLevelReach(0);
  EXPECT_EQ(SaveSystem::GetLevelReach(0), kMax);
  // Beating a negative best by a wide margin credits the clamped improvement.
  SaveSystem::AddPoints(0, true);
  // Bypasses SetLevelPointsWon, which would have changed the coins as well.
  PreferencesStore::Current().SetInt("level_1_points_won", -10);
  // The improvement is the maximum minus -10, ten more than an int can hold. It is cut to the
  // maximum, which added to 0 coins gives exactly the maximum.
  SaveSystem::SetLevelPointsWon(1, kMax);
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), kMax);
  EXPECT_EQ(SaveSystem::GetLevelPointsWon(1), kMax);
}

TEST_P(SaveSystemTest, StarsKeepTheBestResult) {
  struct Case {
    int held;  // -1: nothing stored
    int stars;
    int expected;
    // Whether the call may write at all; a result that is not better must leave the store
    // untouched.
    bool writes;
  };
  // An absent entry reads as 0, so a new result of 0 is no improvement and is not stored, while 1
  // is.
  const Case cases[] = {
      {3, 2, 3, false}, {1, 2, 2, true}, {2, 2, 2, false}, {-1, 0, 0, false}, {-1, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "held " << c.held << ", new " << c.stars);
    PreferencesStore::Current().DeleteAll();
    // A negative held value leaves the key out, which differs from storing a 0.
    if (c.held >= 0) PreferencesStore::Current().SetInt("level_5_stars", c.held);
    // Drops the wipe and the prepared value so that the count below covers just SetLevelStars.
    TakeWrites();
    SaveSystem::SetLevelStars(5, c.stars);
    EXPECT_EQ(SaveSystem::GetLevelStars(5), c.expected);
    EXPECT_EQ(TakeWrites().size(), c.writes ? 1u : 0u);
  }
}

TEST_P(SaveSystemTest, BestPointsPayOnlyTheImprovementIntoTheCoins) {
  SaveSystem::AddPoints(100, true);
  TakeWrites();

  SaveSystem::SetLevelPointsWon(2, 500);  // nothing stored yet: the whole result is paid
  // 100 coins plus the full 500 gives 600. The order is checked too: the coins are written before
  // the new best, since the payment is worked out from the old one.
  EXPECT_EQ(TakeWrites(),
            (Writes{{"set", "coins", "int", "600"}, {"set", "level_2_points_won", "int", "500"}}));

  SaveSystem::SetLevelPointsWon(2, 400);  // below the best: nothing happens
  SaveSystem::SetLevelPointsWon(2, 500);  // equal to the best: nothing happens
  EXPECT_EQ(TakeWrites(), Writes{});

  SaveSystem::SetLevelPointsWon(2, 650);  // better: only the 150 more is paid
  // 650 against a best of 500 pays 150, taking 600 coins to 750.
  EXPECT_EQ(TakeWrites(),
            (Writes{{"set", "coins", "int", "750"}, {"set", "level_2_points_won", "int", "650"}}));
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 750);
  EXPECT_EQ(SaveSystem::GetLevelPointsWon(2), 650);
}

TEST_P(SaveSystemTest, ABestOfZeroCountsAsNothingStored) {
  // Stores a best of 0, which later reads the same as no entry at all.
  SaveSystem::SetLevelPointsWon(0, 0);
  SaveSystem::SetLevelPointsWon(0, -40);  // stored 0: paid again, penalty included
  // A lower result normally changes nothing, but against a best of 0 it is taken as a first
  // result: -40 is paid in full and becomes the new best.
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), -40);
  EXPECT_EQ(SaveSystem::GetLevelPointsWon(0), -40);
  SaveSystem::SetLevelPointsWon(0, 60);  // best -40: the improvement is 100
  // -40 coins plus the improvement of 100 gives 60.
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 60);
}

TEST_P(SaveSystemTest, MinusOneCountsOneUnlockVideoDown) {
  SaveSystem::SetUnlockVehicleVideo(4, -1);  // absent reads -1, so -2 is stored
  EXPECT_EQ(SaveSystem::GetUnlockVehicleVideo(4), -2);
  // The counted-down value is what gets written, not the -1 that was passed in.
  EXPECT_EQ(TakeWrites(), (Writes{{"set", "vehicle_4_video_unlock", "int", "-2"}}));

  SaveSystem::SetUnlockVehicleVideo(1, 3);
  SaveSystem::SetUnlockVehicleVideo(1, -1);
  SaveSystem::SetUnlockVehicleVideo(1, -1);
  // 3 counted down twice leaves 1.
  EXPECT_EQ(SaveSystem::GetUnlockVehicleVideo(1), 1);
  // Zero is an ordinary value here and replaces the 1.
  SaveSystem::SetUnlockVehicleVideo(1, 0);
  EXPECT_EQ(SaveSystem::GetUnlockVehicleVideo(1), 0);
  SaveSystem::SetUnlockVehicleVideo(1, -2);  // only -1 counts down; anything else is stored
  EXPECT_EQ(SaveSystem::GetUnlockVehicleVideo(1), -2);
}

TEST_P(SaveSystemTest, LevelMinusOneIsAlwaysCompleted) {
  // Even a stored 0 is overruled for level -1, so it does not matter what the store holds for it.
  PreferencesStore::Current().SetInt("level_-1_completed", 0);
  EXPECT_TRUE(SaveSystem::GetLevelCompleted(-1));
  PreferencesStore::Current().SetInt("level_-2_completed", 0);
  // The exception covers -1 alone; other negative levels follow their stored value.
  EXPECT_FALSE(SaveSystem::GetLevelCompleted(-2));
  PreferencesStore::Current().SetInt("level_3_completed", 2);
  // Like the other flags, completion needs exactly 1.
  EXPECT_FALSE(SaveSystem::GetLevelCompleted(3));
}

TEST_P(SaveSystemTest, RewardPaysEveryTimeItIsCalled) {
  SaveSystem::Reward("YouTube", 200);
  // The second call pays again, so 200 and 200 make 400, although the reward is already marked as
  // given.
  SaveSystem::Reward("YouTube", 200);  // the caller is the one that checks IsRewarded
  EXPECT_TRUE(SaveSystem::IsRewarded("YouTube"));
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 400);
}

TEST_P(SaveSystemTest, ReadsGoToTheCurrentStoreEveryTime) {
  SaveSystem::AddPoints(10, false);
  // Changes the coins without going through SaveSystem; a total remembered from the call above
  // would still read 10.
  PreferencesStore::Current().SetInt("coins", 70);
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 70);
  PreferencesStore::Current().SetFloat("coins", 5);  // stored with another type: the default
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 0);

  auto other = std::make_unique<MemoryPreferencesStore>();
  other->SetInt("coins", 3);
  other->SetString("platename", "OTHER");
  // Replaces the recording store, so from here on writes are no longer recorded.
  PreferencesStore::Install(std::move(other));
  // The recorder belonged to the replaced store slot, so the pointer is cleared; TakeWrites must
  // not be called after this.
  store = nullptr;
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 3);
  EXPECT_EQ(SaveSystem::GetPlateName(), "OTHER");
}

// The settings panel's values: each under its own key and type, read back as written, out of
// range values clamped and nonsense ignored; the defaults while nothing is stored.
TEST_P(SaveSystemTest, PlayerSettingsAreStoredAndReadBack) {
  EXPECT_EQ(SaveSystem::GetSoundVolume(), 1.0f);
  EXPECT_EQ(SaveSystem::GetMusicVolume(), 0.5f);
  // The default for camera smoothing comes from the caller, unlike the two volumes above, which
  // have fixed ones.
  EXPECT_EQ(SaveSystem::GetCameraSmoothing(0.3f), 0.3f);
  EXPECT_EQ(SaveSystem::GetSpeedUnits(), SaveSystem::kUnitsKmh);
  // Filled with a marker so that a failed lookup that overwrites its output would be noticed.
  std::string keys = "untouched", pad = "untouched";
  EXPECT_FALSE(SaveSystem::GetKeyBinding("gas", keys, pad));
  EXPECT_EQ(keys, "untouched");
  EXPECT_EQ(TakeWrites(), Writes{});

  // The counter is compared by difference, because earlier tests in the same process may already
  // have moved it.
  const int revision = SaveSystem::SettingsRevision();
  SaveSystem::SetSoundVolume(0.25f);
  // Above the range, so it is stored as 1 and not as 1.5.
  SaveSystem::SetMusicVolume(1.5f);
  SaveSystem::SetCameraSmoothing(0.55f);
  SaveSystem::SetSpeedUnits(SaveSystem::kUnitsMph);
  // An empty pad text is still written, which makes it a stored choice and not a missing one.
  SaveSystem::SetKeyBinding("gas", "J", "");
  SaveSystem::SetKeyBinding("seat_belt", "B Digit", "X");
  // A binding takes two string entries, one for keys and one for pad, with the action name placed
  // in the middle of the key as it is.
  EXPECT_EQ(TakeWrites(), (Writes{{"set", "sound_volume", "float", "0.25"},
                                  {"set", "music_volume", "float", "1"},
                                  {"set", "camera_smoothing", "float", "0.55"},
                                  {"set", "speed_units", "int", "1"},
                                  {"set", "binding_gas_keys", "string", "J"},
                                  {"set", "binding_gas_pad", "string", ""},
                                  {"set", "binding_seat_belt_keys", "string", "B Digit"},
                                  {"set", "binding_seat_belt_pad", "string", "X"}}));
  // Six setter calls raise the revision by six although eight values were written; a binding
  // counts once for its pair.
  EXPECT_EQ(SaveSystem::SettingsRevision(), revision + 6);
  EXPECT_EQ(SaveSystem::GetSoundVolume(), 0.25f);
  EXPECT_EQ(SaveSystem::GetMusicVolume(), 1.0f);
  EXPECT_EQ(SaveSystem::GetCameraSmoothing(0.3f), 0.55f);
  EXPECT_EQ(SaveSystem::GetSpeedUnits(), SaveSystem::kUnitsMph);
  // Succeeds with an empty pad because the entries exist; emptiness alone does not make a binding
  // absent.
  ASSERT_TRUE(SaveSystem::GetKeyBinding("gas", keys, pad));
  EXPECT_EQ(keys, "J");
  EXPECT_EQ(pad, "");
  ASSERT_TRUE(SaveSystem::GetKeyBinding("seat_belt", keys, pad));
  EXPECT_EQ(keys, "B Digit");
  EXPECT_EQ(pad, "X");

  // Not a number cannot be clamped to a range, so the call is ignored and 0.25 stays.
  SaveSystem::SetSoundVolume(std::numeric_limits<float>::quiet_NaN());
  // A negative smoothing is ignored and 0.55 stays, whereas the negative music volume below is
  // clamped to 0.
  SaveSystem::SetCameraSmoothing(-1);
  SaveSystem::SetSpeedUnits(7);  // not a unit: km/h
  SaveSystem::SetMusicVolume(-2);
  EXPECT_EQ(SaveSystem::GetSoundVolume(), 0.25f);
  EXPECT_EQ(SaveSystem::GetCameraSmoothing(0.3f), 0.55f);
  EXPECT_EQ(SaveSystem::GetSpeedUnits(), SaveSystem::kUnitsKmh);
  EXPECT_EQ(SaveSystem::GetMusicVolume(), 0.0f);

  // Discards the writes of the calls above so that just the deletions are compared.
  TakeWrites();
  // Deletes both entries instead of storing empty texts, since an empty text would still count as
  // a binding.
  SaveSystem::ClearKeyBinding("gas");
  EXPECT_EQ(TakeWrites(), (Writes{{"delete", "binding_gas_keys", "", ""},
                                  {"delete", "binding_gas_pad", "", ""}}));
  // With the entries gone the lookup fails again, as it did before anything was bound.
  EXPECT_FALSE(SaveSystem::GetKeyBinding("gas", keys, pad));
}

}  // namespace
}  // namespace pl
