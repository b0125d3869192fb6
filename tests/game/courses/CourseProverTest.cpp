// Proof before play: generated lessons driven by the autopilot in the real "Game" scene, in
// this process; a lesson that cannot be finished inside its target is never offered; the daily
// lesson's seed; a generated lesson pays its points and keeps its daily stars without touching
// the career's levels.
#include "game/courses/CourseProver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/prefs/PreferencesStore.h"
#include "engine/time/Time.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/courses/EndlessLessons.h"
#include "game/courses/GeneratedLesson.h"
#include "game/level/Autopilot.h"
#include "tests/support/World.h"

namespace pl {
namespace {

// GeneratedLesson is reached through static calls, so it is cleared on both sides of a test:
// before, against what an earlier test left, and after, while the world still exists, so that
// nothing is left for the next.
class CourseProverTest : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    PreferencesStore::Install(nullptr);
    GeneratedLesson::Clear();
  }
  void TearDown() override {
    GeneratedLesson::Clear();
    World::TearDown();
  }
};

// A seed of every difficulty for each vehicle (tools/prove-seeds.sh sweeps 200 of each).
class ProvenSweep : public CourseProverTest, public ::testing::WithParamInterface<int> {};

TEST_P(ProvenSweep, GeneratedLessonsAreProvenInsideTheirTargetTime) {
  const int vehicle = GetParam();
  int proven = 0;
  double worst = 0;
  for (int d = 1; d <= 5; ++d) {
    // Seeds 101 to 105, one for each difficulty and the same for each vehicle.
    const CourseRequest r{static_cast<uint32_t>(100 + d), vehicle, d};
    const ProofResult p = CourseProver::Prove(CourseGenerator::Generate(r), vehicle, "sweep");
    worst = std::max(worst, p.wallSeconds);
    if (!p.proven) {
      std::printf("  not proven: vehicle %d difficulty %d: %s\n", vehicle, d, p.why.c_str());
      // Records the failure without ending the test, so the remaining difficulties are still
      // driven and the count below covers all five.
      ADD_FAILURE() << "vehicle " << vehicle << " difficulty " << d << ": " << p.why;
      continue;
    }
    proven++;
    EXPECT_EQ(p.stars, 3);
    EXPECT_LE(p.driveSeconds, p.targetSeconds);
    EXPECT_GT(p.driveSeconds, 10) << "it was driven, not skipped";
  }
  std::printf("vehicle %d: proven %d of 5; slowest proof %.3f s\n", vehicle, proven, worst);
}

// Range leaves out its end, so the parameters run from 0 to kVehicleClasses - 1.
INSTANTIATE_TEST_SUITE_P(EveryVehicle, ProvenSweep,
                         ::testing::Range(0, CourseGenerator::kVehicleClasses));

TEST_F(CourseProverTest, TheProofLeavesThePlayersStoreAlone) {
  // A marker set before the proof: if the proof wrote to the player's store, this value could
  // change or selected_level appear beside it.
  PreferencesStore::Current().SetInt("coins", 17);
  const ProofResult p = CourseProver::Prove(CourseGenerator::Generate({5, 0, 1}), 0, "store");
  EXPECT_TRUE(p.proven) << p.why;
  EXPECT_EQ(PreferencesStore::Current().GetInt("coins"), 17);
  EXPECT_FALSE(PreferencesStore::Current().HasKey("selected_level"));
  EXPECT_FALSE(GeneratedLesson::Current());
}

TEST_F(CourseProverTest, ACourseTheAutopilotCannotFinishInTimeIsNeverOffered) {
  const CourseRequest first{40, 0, 2};
  std::vector<uint32_t> proved;
  // NextProven hands over each course before proving it, so a change made here is what the
  // autopilot has to meet. Eight seconds is out of reach: the sweep above expects a drive to take
  // more than ten.
  const auto spoil = [&](const CourseRequest& r, DataValue& course) {
    proved.push_back(r.seed);
    if (r.seed == first.seed) course.Set("targetTime", "00:00:08");
  };
  const std::optional<ProvenLesson> lesson = EndlessLessons::NextProven(first, spoil);
  ASSERT_TRUE(lesson);
  EXPECT_EQ(lesson->request.seed, first.seed + 1) << "the spoilt seed is skipped";
  EXPECT_EQ(lesson->skipped, 1);
  EXPECT_TRUE(lesson->proof.proven);
  // Seed 40 fails, 41 passes, and the search stops there without trying 42.
  EXPECT_EQ(proved, (std::vector<uint32_t>{40, 41}));

  // None at all: nothing is offered.
  const auto hopeless = [](const CourseRequest&, DataValue& course) {
    course.Set("targetTime", "00:00:08");
  };
  // Each candidate is spoilt, so the search must give up by itself and return an empty optional.
  EXPECT_FALSE(EndlessLessons::NextProven({60, 0, 1}, hopeless));
}

TEST(DailyLesson, TheSeedIsTheDate) {
  struct Case {
    Date date;
    uint32_t seed;
    const char* key;
  };
  // The digits are year, month and day with zeros kept: 2027 * 10000 + 1 * 100 + 1 = 20270101.
  for (const Case& c : {Case{{2026, 12, 25}, 20261225u, "daily_20261225_stars"},
                        Case{{2027, 1, 1}, 20270101u, "daily_20270101_stars"}}) {
    EXPECT_EQ(EndlessLessons::DailySeed(c.date), c.seed);
    EXPECT_EQ(EndlessLessons::DailyStarsKey(c.date), c.key);
    const int d = EndlessLessons::DailyDifficulty(c.date);
    EXPECT_TRUE(d >= 1 && d <= 5);
  }
  ManualWallClock clock;
  // 2026-06-15 12:00 UTC: the same day in every time zone from -11 to +11 hours.
  ManualWallClock::ticks = 1781524800LL * 10'000'000;
  const Date today = EndlessLessons::Today();
  EXPECT_EQ(EndlessLessons::DailySeed(today), 20260615u);
}

TEST_F(CourseProverTest, TheDailyLessonIsPlayedPaidAndItsStarsKept) {
  ManualWallClock clock;
  // Ten million ticks make a second. This is noon UTC on 2026-06-15 again, which fixes the stars
  // key read below.
  ManualWallClock::ticks = 1781524800LL * 10'000'000;
  SaveSystem::UnlockVehicle(0);
  EndlessLessons::Request(LessonKind::Daily, 0);
  ASSERT_TRUE(EndlessLessons::RunPending());
  ASSERT_EQ(SceneManager::ActiveSceneName(), "Game");
  ASSERT_TRUE(GeneratedLesson::Current());
  EXPECT_EQ(SaveSystem::GetSelectedLevel(), GeneratedLesson::Index());
  scene().CreateObject("Autopilot").AddComponent<Autopilot>();
  // Kept before the drive, so the checks at the end use this lesson's number whatever becomes of
  // the current lesson.
  const int level = GeneratedLesson::Index();
  // The loop ends as soon as the stars are saved. The cap is 24000 steps, 400 seconds at 60 steps
  // a second, so a stuck drive fails at the next check instead of hanging.
  for (int f = 0; f < 60 * 400 && !PreferencesStore::Current().HasKey("daily_20260615_stars"); ++f)
    Step();
  EXPECT_EQ(PreferencesStore::Current().GetInt("daily_20260615_stars"), 3);
  EXPECT_GT(SaveSystem::GetCurrentPoints(), 0) << "paid as a lesson";
  EXPECT_FALSE(SaveSystem::GetLevelCompleted(level)) << "no career level is completed";
  EXPECT_FALSE(SaveSystem::IsLevelUnlocked(level + 1));
}

}  // namespace
}  // namespace pl
