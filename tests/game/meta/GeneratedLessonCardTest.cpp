// The daily and endless cards of the Missions screen: what their captions say from the store,
// and a tap asking for the lesson (which the program proves and starts between two frames).
#include <gtest/gtest.h>

#include "engine/prefs/PreferencesStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"
#include "game/courses/EndlessLessons.h"
#include "game/meta/GeneratedLessonCard.h"
#include "support/World.h"

namespace pl {
namespace {

class GeneratedLessonCardTest : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    PreferencesStore::Install(nullptr);
  }
  void TearDown() override {
    EndlessLessons::CancelPending();
    World::TearDown();
  }
  std::string Caption(const std::string& card) {
    return Obj("Canvas/" + card + " Caption").GetComponent<ui::Text>()->text;
  }
};

TEST_F(GeneratedLessonCardTest, CaptionsShowTheDaysBestStarsAndTheEndlessDifficulty) {
  ManualWallClock clock;
  ManualWallClock::ticks = 1781524800LL * 10'000'000;  // 2026-06-15
  SaveSystem::SetSelectedVehicle(1);
  PreferencesStore::Current().SetInt("endless_1_completed", 7);
  SceneManager::LoadSceneNow("Missions");
  Step(2);
  EXPECT_EQ(Caption("Daily Lesson"), "A NEW LESSON EVERY DAY");
  EXPECT_EQ(Caption("Endless"), "DIFFICULTY 3 OF 5");

  PreferencesStore::Current().SetInt("daily_20260615_stars", 2);
  PreferencesStore::Current().SetInt("daily_20260614_stars", 3);  // yesterday's
  EventManager::Trigger(Events::RefreshUI);
  EXPECT_EQ(Caption("Daily Lesson"), "TODAY'S BEST: 2 OF 3 STARS");
}

TEST_F(GeneratedLessonCardTest, APressAsksForTheLessonAndLoadsNothingYet) {
  SceneManager::LoadSceneNow("Missions");
  Step(2);
  ASSERT_FALSE(EndlessLessons::HasPending());
  Obj("Canvas/Endless").GetComponent<GeneratedLessonCard>()->Click();
  EXPECT_TRUE(EndlessLessons::HasPending());
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Missions") << "nothing loads before the proof";
  // The proof and the start are the prover's tests; this one drops the request.
  EndlessLessons::CancelPending();
}

}  // namespace
}  // namespace pl
