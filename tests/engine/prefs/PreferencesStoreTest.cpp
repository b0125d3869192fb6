// The store contract, run against every store: typed values, deletes, keys that look like SQL,
// the trace records of writes, and the process-wide current store.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/log/Trace.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/prefs/PrefsTestSupport.h"
#include "engine/prefs/SqlitePreferencesStore.h"

namespace pl {
namespace {

// Runs one set of expectations over three ways of making a store, chosen by the test parameter.
// The fixture builds a new store before each test, and the tests write through the shared
// interface, often reopen, then read back. Reopening changes something for the file kind alone, so
// there the reads check what reached the disk, while the other kinds check the same lines against
// live memory. The last test uses no fixture: it swaps the process-wide store and puts a fresh one
// back at the end.
enum class Kind { Memory, SqliteMemory, SqliteFile };

std::string KindName(Kind kind) {
  switch (kind) {
    case Kind::Memory:
      return "Memory";
    case Kind::SqliteMemory:
      return "SqliteMemory";
    case Kind::SqliteFile:
      return "SqliteFile";
  }
  // Reached only by a value outside the enumerators. With no default case, a compiler can still
  // warn when a new kind is left out of the switch.
  return "?";
}

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in its
// output, so it must stay in the namespace of Kind.
void PrintTo(Kind kind, std::ostream* out) {
  *out << KindName(kind);
}

class PreferencesStoreTest : public testing::TestWithParam<Kind> {
 protected:
  void SetUp() override { store = Make(); }

  std::unique_ptr<PreferencesStore> Make() {
    switch (GetParam()) {
      case Kind::Memory:
        return std::make_unique<MemoryPreferencesStore>();
      case Kind::SqliteMemory:
        return SqlitePreferencesStore::OpenInMemory();
      case Kind::SqliteFile:
        return SqlitePreferencesStore::Open(folder.path);
    }
    return nullptr;
  }

  // The file store closes and opens its file again; the others keep what they hold.
  void Reopen() {
    // An in-memory store would lose its contents if it were made again, so those kinds return
    // here.
    if (GetParam() != Kind::SqliteFile) return;
    // The old store must go first: a plain assignment would run Make() while the old one still had
    // the file open.
    store.reset();
    store = Make();
  }

  // Declared before store, so it is destroyed after it: the database is closed before its folder
  // is removed. The memory kinds get a folder too and leave it unused.
  test::TempFolder folder;
  std::unique_ptr<PreferencesStore> store;
};

// Each TEST_P runs once per kind. The names from KindName become part of the test names, which may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllStores, PreferencesStoreTest,
                         testing::Values(Kind::Memory, Kind::SqliteMemory, Kind::SqliteFile),
                         [](const auto& info) { return KindName(info.param); });

enum class Type { Int, Float, String };

// The three values differ in more than type, so a read that converted between types would not give
// the caller's default: 7.5 read as an int would be 7, not -4.
void Write(PreferencesStore& store, Type type, std::string_view key) {
  switch (type) {
    case Type::Int:
      store.SetInt(key, 7);
      break;
    case Type::Float:
      store.SetFloat(key, 7.5f);
      break;
    case Type::String:
      store.SetString(key, "seven");
      break;
  }
}

// All passes share the key "k", so the second and third also replace a value of another type.
// After the float pass, GetInt must give -4 and GetString "dflt", although HasKey is true.
TEST_P(PreferencesStoreTest, EachValueReadsOnlyAsTheTypeItWasWrittenWith) {
  for (Type written : {Type::Int, Type::Float, Type::String}) {
    SCOPED_TRACE(static_cast<int>(written));
    Write(*store, written, "k");
    Reopen();
    EXPECT_TRUE(store->HasKey("k"));
    EXPECT_EQ(store->GetInt("k", -4), written == Type::Int ? 7 : -4);
    EXPECT_EQ(store->GetFloat("k", -4.25f), written == Type::Float ? 7.5f : -4.25f);
    EXPECT_EQ(store->GetString("k", "dflt"), written == Type::String ? "seven" : "dflt");
  }
}

TEST_P(PreferencesStoreTest, ValuesComeBackExactly) {
  const int ints[] = {0, -1, 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  const float floats[] = {0.0f,
                          -0.0f,
                          0.1f,
                          -1e30f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity()};
  // The explicit length 10 keeps the part after the zero byte, which a plain literal would lose.
  const std::string strings[] = {"", "PARK 42", std::string("nul\0inside", 10), "Ünïcødé ✓",
                                 std::string(100000, 'x')};
  for (size_t i = 0; i < std::size(ints); ++i) store->SetInt("int" + std::to_string(i), ints[i]);
  for (size_t i = 0; i < std::size(floats); ++i)
    store->SetFloat("float" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < std::size(strings); ++i)
    store->SetString("string" + std::to_string(i), strings[i]);
  // Kept out of the array because NaN never equals itself, so EXPECT_EQ would fail even on a
  // correct read.
  store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  Reopen();

  // The defaults 99 and "?" are not among the written values, so a lost key cannot pass for a
  // stored 0 or an empty string.
  for (size_t i = 0; i < std::size(ints); ++i)
    EXPECT_EQ(store->GetInt("int" + std::to_string(i), 99), ints[i]) << i;
  for (size_t i = 0; i < std::size(floats); ++i) {
    float read = store->GetFloat("float" + std::to_string(i), 99);
    EXPECT_EQ(read, floats[i]) << i;
    // -0.0f == 0.0f holds, so only the sign bit shows whether negative zero survived.
    EXPECT_EQ(std::signbit(read), std::signbit(floats[i])) << i;
  }
  for (size_t i = 0; i < std::size(strings); ++i)
    EXPECT_EQ(store->GetString("string" + std::to_string(i), "?"), strings[i]) << i;
  EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1)));
  // The NaN entry is still a float: an int read falls back to 3.
  EXPECT_EQ(store->GetInt("nan", 3), 3);
}

TEST_P(PreferencesStoreTest, AbsentKeysReadAsTheirDefaults) {
  EXPECT_FALSE(store->HasKey("missing"));
  EXPECT_EQ(store->GetInt("missing", -1), -1);
  EXPECT_EQ(store->GetInt("missing"), 0);
  EXPECT_EQ(store->GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(store->GetString("missing", "none"), "none");
  EXPECT_EQ(store->GetString("missing"), "");
}

TEST_P(PreferencesStoreTest, OverwritingWithAnotherTypeReplacesTheValue) {
  store->SetInt("coins", 5);
  store->SetString("coins", "five");
  store->SetInt("other", 1);
  Reopen();
  EXPECT_EQ(store->GetInt("coins", -1), -1);
  EXPECT_EQ(store->GetString("coins"), "five");
  store->SetInt("coins", 6);
  EXPECT_EQ(store->GetInt("coins"), 6);
  EXPECT_EQ(store->GetString("coins", "gone"), "gone");
}

TEST_P(PreferencesStoreTest, DeleteRemovesOneKeyAndDeleteAllEveryKey) {
  store->SetInt("a", 1);
  store->SetFloat("b", 2);
  store->SetString("c", "3");
  store->DeleteKey("a");
  // Deleting an absent key must leave the other keys alone.
  store->DeleteKey("never-there");
  Reopen();
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetInt("a", -1), -1);
  EXPECT_TRUE(store->HasKey("b"));
  store->DeleteAll();
  Reopen();
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_FALSE(store->HasKey("c"));
  store->SetInt("a", 4);  // the store still works after a reset
  EXPECT_EQ(store->GetInt("a"), 4);
}

// Keys are bound as parameters: quotes, SQL text and LIKE wildcards are just characters.
TEST_P(PreferencesStoreTest, KeysThatLookLikeSqlAreOrdinaryKeys) {
  // Several keys are near twins: "nul" and "nul\0key" would collide if keys were cut at the zero
  // byte, and "a_" and "ab" would match each other as patterns.
  const std::string keys[] = {"'",
                              "''",
                              "\"",
                              "a'); DROP TABLE prefs; --",
                              "x' OR '1'='1",
                              "?1",
                              ":key",
                              "%",
                              "a%",
                              "a_",
                              "ab",
                              "\\",
                              "",
                              " ",
                              "line\nbreak",
                              std::string("nul\0key", 7),
                              std::string("nul", 3),
                              "ключ"};
  // Each key gets its own number, "'" 100 and "''" 101, so two keys falling together would show as
  // a wrong value.
  for (size_t i = 0; i < std::size(keys); ++i) store->SetInt(keys[i], static_cast<int>(i) + 100);
  store->SetString("value", "'); DELETE FROM prefs; --");
  // Taken as a LIKE pattern this would also remove "ab", which must still read 110.
  store->DeleteKey("a%");
  // Spliced into the SQL text, this key would make the condition true for every row.
  store->DeleteKey("x' OR '1'='1");
  Reopen();

  for (size_t i = 0; i < std::size(keys); ++i) {
    const bool deleted = keys[i] == "a%" || keys[i] == "x' OR '1'='1";
    EXPECT_EQ(store->GetInt(keys[i], -1), deleted ? -1 : static_cast<int>(i) + 100) << "key #" << i;
  }
  EXPECT_EQ(store->GetString("value"), "'); DELETE FROM prefs; --");
}

// Throws when the index is past the end or the captured line is not valid JSON, which fails the
// test.
nlohmann::json Record(size_t i) {
  return nlohmann::json::parse(Trace::Captured().at(i));
}

TEST_P(PreferencesStoreTest, EveryWriteIsTracedWithItsTypeAndValue) {
  Trace::StartCapture();
  store->SetInt("coins", -300);
  store->SetFloat("gameplay_distance_from_checkpoint", 2.5f);
  store->SetString("platename", "PL \"42\"");
  store->DeleteKey("coins");
  store->DeleteAll();
  store->GetInt("coins");  // reads are not traced
  std::vector<nlohmann::json> records;
  for (size_t i = 0; i < Trace::Captured().size(); ++i) {
    // Other parts of the engine may trace too, so only the store's records are kept. They are
    // parsed copies, taken before the capture stops.
    if (Record(i)["kind"] == "prefs") records.push_back(Record(i));
  }
  Trace::StopCapture();

  // Three sets, one delete and one deleteAll; the read adds none. An assertion, because the lines
  // below index the vector.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0]["op"], "set");
  EXPECT_EQ(records[0]["key"], "coins");
  EXPECT_EQ(records[0]["type"], "int");
  EXPECT_EQ(records[0]["value"], -300);
  EXPECT_EQ(records[1]["type"], "float");
  // 2.5 is exact in binary, so the float compares equal to the double literal.
  EXPECT_EQ(records[1]["value"], 2.5);
  EXPECT_EQ(records[2]["type"], "string");
  EXPECT_EQ(records[2]["value"], "PL \"42\"");
  EXPECT_EQ(records[3]["op"], "delete");
  EXPECT_EQ(records[3]["key"], "coins");
  EXPECT_EQ(records[4]["op"], "deleteAll");
}

TEST(PreferencesStoreCurrentTest, IsAMemoryStoreUntilAnotherIsInstalled) {
  // The current store is shared by the whole process, so this clears whatever an earlier test left
  // installed.
  PreferencesStore::Install(nullptr);
  PreferencesStore& first = PreferencesStore::Current();
  EXPECT_NE(dynamic_cast<MemoryPreferencesStore*>(&first), nullptr);
  first.SetInt("coins", 9);
  // A second call must reach the same store, not a new one, or the 9 would be missing.
  EXPECT_EQ(PreferencesStore::Current().GetInt("coins"), 9);

  PreferencesStore::Install(SqlitePreferencesStore::OpenInMemory());
  EXPECT_NE(dynamic_cast<SqlitePreferencesStore*>(&PreferencesStore::Current()), nullptr);
  // Installing a store carries nothing over from the one before.
  EXPECT_FALSE(PreferencesStore::Current().HasKey("coins"));

  PreferencesStore::Install(nullptr);  // back to a fresh in-memory store
  EXPECT_NE(dynamic_cast<MemoryPreferencesStore*>(&PreferencesStore::Current()), nullptr);
  EXPECT_FALSE(PreferencesStore::Current().HasKey("coins"));
}

}  // namespace
}  // namespace pl
