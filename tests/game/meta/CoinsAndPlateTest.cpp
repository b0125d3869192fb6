// The coin and plate displays: the balance and the run's tally following the coin events, the
// plate entry storing what was typed and every shown plate following it, and refreshes that
// fail (an unreadable store, no run state) leaving the display as it was without ending the
// raiser's dispatch.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "game/core/EventManager.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/meta/CoinsHUD.h"
#include "game/meta/PlateText.h"
#include "support/EventRecorder.h"
#include "support/World.h"

namespace pl {
namespace {

// A store whose reads can be made to fail, as an unreadable database would.
class FlakyStore final : public PreferencesStore {
 public:
  // While this is set, each read throws before the inner store is asked, so a caller gets an
  // exception and not its default value d.
  bool failReads = false;

  int GetInt(std::string_view key, int d) override {
    Check();
    return _inner.GetInt(key, d);
  }
  float GetFloat(std::string_view key, float d) override {
    Check();
    return _inner.GetFloat(key, d);
  }
  std::string GetString(std::string_view key, std::string_view d) override {
    Check();
    return _inner.GetString(key, d);
  }
  bool HasKey(std::string_view key) override {
    Check();
    return _inner.HasKey(key);
  }
  // Writes skip Check and reach the inner store even while reads fail, so the stored data stays
  // current and shows up once failReads is cleared.
  void SetInt(std::string_view key, int v) override { _inner.SetInt(key, v); }
  void SetFloat(std::string_view key, float v) override { _inner.SetFloat(key, v); }
  void SetString(std::string_view key, std::string_view v) override { _inner.SetString(key, v); }
  void DeleteKey(std::string_view key) override { _inner.DeleteKey(key); }
  void DeleteAll() override { _inner.DeleteAll(); }

 private:
  void Check() const {
    if (failReads) throw std::runtime_error("disk I/O error");
  }
  MemoryPreferencesStore _inner;
};

// The "?" texts are there to be overwritten: a display that never draws fails its first
// comparison. Coins has its CoinsHUD beside the Text it fills, while Wallet points to a child Text
// through coinsValue, so both ways of finding the target are covered.
constexpr const char* kMenuScene = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "StaticHelper"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Coins", "components": [{"type": "Text", "text": "?"}, {"type": "CoinsHUD"}]},
    {"name": "Wallet", "components": [{"type": "CoinsHUD", "coinsValue": "Canvas/Wallet/Value"}],
     "children": [{"name": "Value", "components": [{"type": "Text", "text": "?"}]}]},
    {"name": "Tally", "components": [{"type": "Text", "text": "?"}, {"type": "UI_Coins"}]},
    {"name": "PlateEntry", "components": [
      {"type": "InputField", "textComponent": "Canvas/PlateEntry/Text"},
      {"type": "LicensePlateName"}],
     "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
    {"name": "Plate", "components": [{"type": "Text", "text": "?"}, {"type": "PlateText"}]},
    {"name": "CarPlate", "components": [{"type": "Text", "text": "?"}, {"type": "PlateText"}]}
  ]}
]})";

class CoinsAndPlate : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    auto store = std::make_unique<FlakyStore>();
    // Keep the raw pointer before the move hands ownership to the preferences store. It only
    // borrows, so it must not be used once TearDown has installed nullptr.
    flaky = store.get();
    PreferencesStore::Install(std::move(store));
    ui::TextInput::Clear();
  }
  void TearDown() override {
    World::TearDown();
    PreferencesStore::Install(nullptr);
    ui::TextInput::Clear();
  }
  void LoadMenu() {
    Load(kMenuScene, "Garage");
    Step();
    // Fetched again on each load, because the StaticHelper belongs to the GameManager of the scene
    // just loaded and a pointer from an earlier load would be stale.
    run = StaticHelper::instance();
    ASSERT_NE(run, nullptr);
  }
  std::string TextOf(const char* path) { return Obj(path).GetComponent<ui::Text>()->text; }
  ui::InputField& PlateEntry() { return *Obj("Canvas/PlateEntry").GetComponent<ui::InputField>(); }
  // Types into the plate field and ends the edit as the keyboard's Done does.
  void TypePlate(std::string_view typed) {
    ui::InputField& field = PlateEntry();
    field.ActivateInputField();
    // The count is taken once, before any key is sent, and in characters as the field counts them.
    // After "pl 4711 " that makes eight backspaces, so the new text replaces the old one instead
    // of being appended.
    for (size_t n = ui::InputField::CountCharacters(field.text()); n > 0; --n) {
      ui::TextInput::Backspace();
    }
    ui::TextInput::Type(typed);
    ui::TextInput::Submit();
    // The frame in which the field works through the typed keys and the submit; callers check the
    // stored name straight afterwards.
    Step();
  }

  FlakyStore* flaky = nullptr;
  StaticHelper* run = nullptr;
};

TEST_F(CoinsAndPlate, TheBalanceFollowsRefreshCoinsWhereverItIsWritten) {
  // Paid in before the scene loads, so the first draw has to read the store without any
  // RefreshCoins.
  SaveSystem::AddPoints(1250, false);
  LoadMenu();
  EXPECT_EQ(TextOf("Canvas/Coins"), "1250");
  EXPECT_EQ(TextOf("Canvas/Wallet/Value"), "1250");

  SaveSystem::AddPoints(-1000, false);  // a purchase
  EXPECT_EQ(TextOf("Canvas/Coins"), "1250") << "redrawn only when asked";
  EventManager::Trigger("RefreshCoins");
  EXPECT_EQ(TextOf("Canvas/Coins"), "250");
  EXPECT_EQ(TextOf("Canvas/Wallet/Value"), "250");

  Obj("Canvas/Wallet").GetComponent<CoinsHUD>()->SetEnabled(false);
  SaveSystem::AddPoints(-400, false);  // a failure penalty can go below zero
  EventManager::Trigger("RefreshCoins");
  EXPECT_EQ(TextOf("Canvas/Coins"), "-150");
  EXPECT_EQ(TextOf("Canvas/Wallet/Value"), "250") << "a disabled display hears nothing";
}

TEST_F(CoinsAndPlate, TheTallyIsDoubledOnScreenOnlyWhenThereIsSomethingToDouble) {
  struct Row {
    int pointsWon, pointsToDouble;
    const char *afterRefresh, *afterAwarded;
  };
  // Awarded adds pointsToDouble to pointsWon on screen: 120 + 120 = 240, 0 + 0 = 0, and -30 + 0 =
  // -30, so a loss is not doubled to -60.
  const Row rows[] = {{120, 120, "120", "240"}, {0, 0, "0", "0"}, {-30, 0, "-30", "-30"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.pointsWon);
    // A fresh scene for each row, so a tally doubled by the row before cannot carry over. The
    // run's points are set only after this, which is why the tally still starts at 0.
    LoadMenu();
    EXPECT_EQ(TextOf("Canvas/Tally"), "0");
    run->pointsWon = r.pointsWon;
    run->pointsToDouble = r.pointsToDouble;
    // What a paying double-cash video raises, in its order.
    EventManager::Trigger("RefreshCoins");
    EXPECT_EQ(TextOf("Canvas/Tally"), r.afterRefresh);
    EventManager::Trigger("RefreshCoinsAwarded");
    EXPECT_EQ(TextOf("Canvas/Tally"), r.afterAwarded);
  }
}

TEST_F(CoinsAndPlate, ThePlateEntryStoresWhatWasTypedAndEveryShownPlateFollows) {
  LoadMenu();
  EXPECT_EQ(TextOf("Canvas/Plate"), "PLAYER");
  EXPECT_EQ(TextOf("Canvas/CarPlate"), "PLAYER");
  // PLAYER is only what the plates show when no name is stored; the entry field does not take it
  // over as text.
  EXPECT_EQ(PlateEntry().text(), "");

  // Created after the load, so the count below covers only what the typing raises.
  test::EventRecorder rec({"RefreshPlate"});
  Obj("Canvas/CarPlate").SetActive(false);
  TypePlate("pl 4711 ");
  EXPECT_EQ(SaveSystem::GetPlateName(), "pl 4711 ") << "stored as typed";
  EXPECT_EQ(PlateEntry().text(), "pl 4711 ");
  EXPECT_EQ(TextOf("Canvas/Plate"), "pl 4711 ");
  EXPECT_EQ(rec.Count("RefreshPlate"), 1u);
  EXPECT_EQ(TextOf("Canvas/CarPlate"), "PLAYER") << "an inactive plate hears nothing";
  // No event or frame comes between this and the next check, so the redraw has to happen on
  // activation itself.
  Obj("Canvas/CarPlate").SetActive(true);
  EXPECT_EQ(TextOf("Canvas/CarPlate"), "pl 4711 ") << "and redraws when enabled again";

  TypePlate("");
  EXPECT_EQ(SaveSystem::GetPlateName(), "");
  EXPECT_EQ(TextOf("Canvas/Plate"), "PLAYER");
  EXPECT_EQ(TextOf("Canvas/CarPlate"), "PLAYER");

  // The next visit to the garage starts from the stored name.
  SaveSystem::SetPlateName("PARK 1");
  LoadMenu();
  EXPECT_EQ(PlateEntry().text(), "PARK 1");
  EXPECT_EQ(TextOf("Canvas/Plate"), "PARK 1");
}

TEST_F(CoinsAndPlate, AFailedRefreshLeavesTheDisplayAndTheDispatchGoingOn) {
  SaveSystem::AddPoints(1250, false);
  SaveSystem::SetPlateName("PARK 1");
  LoadMenu();
  run->pointsWon = 60;
  run->pointsToDouble = 60;

  // Written while reads still work: the store now holds 250 and the screen 1250, so a display that
  // did refresh would be noticed.
  SaveSystem::AddPoints(-1000, false);
  flaky->failReads = true;
  // Subscribed after the scene's displays, so it hears an event only if the dispatch carries on
  // past their failed reads.
  test::EventRecorder rec({"RefreshCoins", "RefreshPlate"});
  EventManager::Trigger("RefreshCoins");
  EventManager::Trigger("RefreshPlate");
  EXPECT_EQ(TextOf("Canvas/Coins"), "1250");
  EXPECT_EQ(TextOf("Canvas/Plate"), "PARK 1");
  EXPECT_EQ(TextOf("Canvas/Tally"), "60") << "the tally needs no store";
  EXPECT_EQ(rec.heard, (test::Heard{"RefreshCoins", "RefreshPlate"}))
      << "listeners after a failed refresh still run";

  // Without a run state the tally keeps its figure.
  scene().Destroy(Obj("GameManager"));
  // The destroyed GameManager is gone only after this frame, as the next line confirms.
  Step();
  ASSERT_EQ(StaticHelper::instance(), nullptr);
  // Reads work again, so only the missing run state can hold the tally back. With it, the awarded
  // event would show 60 + 60 = 120. The coins reaching 250 shows that the display kept listening
  // after its failed refresh.
  flaky->failReads = false;
  EventManager::Trigger("RefreshCoins");
  EventManager::Trigger("RefreshCoinsAwarded");
  EXPECT_EQ(TextOf("Canvas/Tally"), "60");
  EXPECT_EQ(TextOf("Canvas/Coins"), "250");
}

}  // namespace
}  // namespace pl
