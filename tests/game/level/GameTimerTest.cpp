/*
 * Drives the level timer through events and a wall clock set by hand, then reads back its text,
 * its star badge and the run state. A timer test typically loads a small scene, raises LevelSetup
 * with a target time, raises CarMoved to start the count, moves the clock and steps one frame.
 * Target and results pass through StaticHelper, which test and timer share, so the target is
 * written before LevelSetup is raised. The last test uses a clock that follows the frames instead.
 */
#include "game/level/GameTimer.h"

#include <gtest/gtest.h>

#include <span>

#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/StaticHelper.h"
#include "game/level/DurationText.h"
#include "support/EventRecorder.h"
#include "support/Ticks.h"
#include "support/World.h"

namespace pl {
namespace {

using test::kMillisecond;
using test::kMinute;
using test::kSecond;

// Ticks are cut to whole milliseconds, then divided by ten and rounded to hundredths: 437 ms is
// 43.7 and shows as 44. The rounding carries nothing into the seconds, which is why 995 ms shows
// as 100.
TEST(DurationTextTest, FormatsMinutesSecondsAndHundredths) {
  struct Case {
    int64_t ticks;
    const char* text;
  };
  // The case of 4 ms and 9999 ticks tells cutting from rounding: rounded to 5 ms it would give 0.5
  // and show 01. A negative time carries its sign in each field.
  const Case cases[] = {
      {0, "00:00:00"},
      {kMinute + 5 * kSecond + 437 * kMillisecond, "01:05:44"},
      {994 * kMillisecond, "00:00:99"},
      {995 * kMillisecond, "00:00:100"},  // 99.5 rounds away from zero
      {5 * kMillisecond, "00:00:01"},
      {4 * kMillisecond + 9999, "00:00:00"},  // sub-millisecond ticks do not count
      {59 * kMinute + 59 * kSecond + 990 * kMillisecond, "59:59:99"},
      {60 * kMinute, "00:00:00"},  // hours are not shown
      {61 * kMinute + 2 * kSecond + 30 * kMillisecond, "01:02:03"},
      {-(kMinute + 5 * kSecond + 437 * kMillisecond), "-01:-05:-44"},
  };
  for (const Case& c : cases) EXPECT_EQ(DurationText::Format(c.ticks), c.text) << c.ticks;
}

// The timer writes its time to the Text on its own object, while "stars" names the separate object
// that holds the badge.
constexpr const char* kTimerScene = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "StaticHelper"}]},
  {"name": "Timer", "components": [{"type": "Text", "text": ""},
                                   {"type": "GameTimer", "stars": "Stars"}]},
  {"name": "Stars", "components": [{"type": "Text", "text": ""}]}
]})";

class LevelTimer : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    LoadTimerScene();
  }
  // Also called inside test loops to start each row from a fresh scene. The pointers must be
  // fetched again after each load, since they belong to the scene just loaded.
  void LoadTimerScene() {
    Load(kTimerScene, "Game");
    timer = GameTimer::instance();
    run = StaticHelper::instance();
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(run, nullptr);
  }
  // Sets the level's target and lets the set-up announce it, as the level controller does.
  void SetUpLevel(int64_t target) {
    // The target goes in before the event, because listeners read it while the event is being
    // raised.
    run->targetTime = target;
    EventManager::Trigger("LevelSetup");
  }
  void PressGas() {
    // FrameAt counts from this moment, so it is taken before the event starts the timer.
    pressedAt = ManualWallClock::ticks;
    EventManager::Trigger("CarMoved");
  }
  // One frame with the wall clock `elapsed` ticks after the last press on the gas.
  void FrameAt(int64_t elapsed) {
    // The clock is set, not advanced, so a test can jump to a time or go back to an earlier one
    // with a single frame.
    ManualWallClock::ticks = pressedAt + elapsed;
    Step();
  }
  std::string Shown() { return Obj("Timer").GetComponent<ui::Text>()->text; }
  std::string Stars() { return Obj("Stars").GetComponent<ui::Text>()->text; }

  ManualWallClock clock;
  int64_t pressedAt = 0;
  GameTimer* timer = nullptr;
  StaticHelper* run = nullptr;
};

// With a target of 60 s the badge drops to 2 between 59 s and 90 s and to 1 between 120 s and 150
// s. The run ends only once the time is past the limit, not when it equals it.
TEST_F(LevelTimer, StarsFallWithTimeAndTheRunFailsBeyondThreeOrFiveTimesTheTarget) {
  struct Row {
    int64_t elapsed;
    const char* stars;  // text shown after the frame
    int starsAwarded;
    size_t stopGames;  // "StopGame" raised so far
  };
  // The limit here is 3 x 60 = 180 s, so 180 s passes and half a second more raises StopGame. The
  // row at 400 s shows that a stopped timer does not raise it again.
  const Row normal[] = {
      {59 * kSecond, "3", 0, 0},
      {90 * kSecond, "2", 2, 0},
      {120 * kSecond, "2", 2, 0},  // exactly twice the target
      {150 * kSecond, "1", 1, 0},
      {180 * kSecond, "1", 1, 0},  // exactly three times: nothing changes
      {180 * kSecond + 500 * kMillisecond, "1", 1, 1},
      {400 * kSecond, "1", 1, 1},  // stopped: raised once
  };
  // Extra time moves the limit to 5 x 60 = 300 s; 180.5 s, which ended the run above, now changes
  // nothing.
  const Row extra[] = {
      {150 * kSecond, "1", 1, 0},
      {180 * kSecond + 500 * kMillisecond, "1", 1, 0},
      {300 * kSecond, "1", 1, 0},
      {300 * kSecond + 500 * kMillisecond, "1", 1, 1},
  };
  // Exactly three times the target leaves even a "3" standing.
  const Row jumps[] = {
      {59 * kSecond, "3", 0, 0},
      {180 * kSecond, "3", 0, 0},
      {120 * kSecond, "2", 2, 0},
  };
  struct Variant {
    const char* name;
    bool extraTime;
    std::span<const Row> rows;
  };
  for (const Variant& v : {Variant{"no extra time", false, normal},
                           Variant{"extra time", true, extra}, Variant{"jumps", false, jumps}}) {
    SCOPED_TRACE(v.name);
    LoadTimerScene();
    // Set after the load, which brings in a new timer, and before the level is set up.
    timer->extraTime = v.extraTime;
    test::EventRecorder rec({"StopGame"});
    SetUpLevel(kMinute);
    PressGas();
    for (const Row& r : v.rows) {
      FrameAt(r.elapsed);
      EXPECT_EQ(Stars(), r.stars) << r.elapsed;
      EXPECT_EQ(run->starsAwarded, r.starsAwarded) << r.elapsed;
      EXPECT_EQ(rec.Count("StopGame"), r.stopGames) << r.elapsed;
    }
    // Holds for both endings: the first two variants finish stopped with StopGame heard, the jumps
    // finish running with nothing heard.
    EXPECT_EQ(timer->isRunning(), rec.heard.empty());
    EXPECT_EQ(timer->compareStatus, 1);
  }
}

// The badge promises no more than the result will give: the timer's stars, capped by what
// the run's infractions leave (the completed dialog's rule).
TEST_F(LevelTimer, TheStarBadgeIsCappedByTheInfractions) {
  struct Row {
    int64_t elapsed;
    int infractions;
    const char* stars;
  };
  // The badge is the smaller of the timer's stars and three less the infractions, not below zero.
  // At 90 s one infraction leaves min(2, 3 - 1) = 2, so it costs nothing; at 150 s five
  // infractions give 0.
  const Row rows[] = {
      {30 * kSecond, 0, "3"}, {30 * kSecond, 1, "2"},  {30 * kSecond, 2, "1"},
      {30 * kSecond, 3, "0"}, {90 * kSecond, 0, "2"},  {90 * kSecond, 1, "2"},
      {90 * kSecond, 2, "1"}, {150 * kSecond, 0, "1"}, {150 * kSecond, 5, "0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.elapsed << " ticks, " << r.infractions << " infractions");
    LoadTimerScene();
    SetUpLevel(kMinute);
    PressGas();
    run->numberOfInfractions = r.infractions;
    FrameAt(r.elapsed);
    EXPECT_EQ(Stars(), r.stars);
  }
}

TEST_F(LevelTimer, ShowsTheElapsedTimeAndKeepsTheRunStatesTimeCurrent) {
  SetUpLevel(kMinute);
  Step();
  EXPECT_EQ(Shown(), "") << "idle until the first press on the gas";
  PressGas();
  FrameAt(kMinute + 5 * kSecond + 437 * kMillisecond);
  EXPECT_EQ(Shown(), "01:05:44");
  EXPECT_EQ(run->yourTime, kMinute + 5 * kSecond + 437 * kMillisecond);
  // Far past three times the target, yet this frame still updates the text. The full hour drops
  // out and 99.5 hundredths show as 100.
  FrameAt(60 * kMinute + 995 * kMillisecond);
  EXPECT_EQ(Shown(), "00:00:100");
  EXPECT_EQ(timer->compareStatus, 1);
}

// A target of zero means no limit. Comparing stays switched on, so the timer has to tell zero
// apart itself; otherwise the first frame, at 1 s, would already be past three times zero.
TEST_F(LevelTimer, FreeDrivingWithoutATargetNeverEndsByTime) {
  test::EventRecorder rec({"StopGame"});
  SetUpLevel(0);
  EXPECT_TRUE(timer->doCompare);
  PressGas();
  for (int64_t minutes : {0, 1, 30, 90}) FrameAt(minutes * kMinute + kSecond);
  EXPECT_TRUE(rec.heard.empty());
  EXPECT_TRUE(timer->isRunning());
  EXPECT_EQ(Stars(), "");
  EXPECT_EQ(run->yourTime, 90 * kMinute + kSecond);
}

TEST_F(LevelTimer, TimeSpentStoppedIsNotCounted) {
  // Ten minutes keep the limit well away from the times used here.
  SetUpLevel(10 * kMinute);
  PressGas();
  FrameAt(40 * kSecond);
  EXPECT_EQ(Shown(), "00:40:00");

  struct Stop {
    const char* event;
    bool rewind;  // a rewind was requested before the next press
  };
  // The stops run one after another on the same timer, and each adds 5 s of driving: 40 + 3 x 5
  // gives the 55 s checked at the end.
  for (const Stop& s : {Stop{"StopGame", false}, Stop{"RestartByCollision", true},
                        Stop{"SuccessfulParking", false}}) {
    SCOPED_TRACE(s.event);
    const std::string before = Shown();
    const int64_t yourTime = run->yourTime;
    EventManager::Trigger(s.event);
    EXPECT_FALSE(timer->isRunning());
    ManualWallClock::ticks += 30 * kSecond;  // paused or in a dialog
    Step();
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(run->yourTime, yourTime);

    // The press on the gas has to clear the rewind request, whether or not one was set.
    run->isRewind = s.rewind;
    PressGas();
    EXPECT_FALSE(run->isRewind);
    FrameAt(0);
    EXPECT_EQ(Shown(), before) << "continues from the time shown at the stop";
    FrameAt(5 * kSecond);
    EXPECT_EQ(run->yourTime, yourTime + 5 * kSecond);
  }
  EXPECT_EQ(Shown(), "00:55:00");
}

// The 6000 extra ticks are 0.6 ms, which round up to 1 ms when the count resumes. No level is set
// up here: the press alone starts the timer.
TEST_F(LevelTimer, ResumingRoundsTheCarriedTimeToWholeMilliseconds) {
  PressGas();
  FrameAt(10 * kSecond + 6000);  // 10.0006 s
  EventManager::Trigger("StopGame");
  PressGas();
  FrameAt(0);
  EXPECT_EQ(run->yourTime, 10 * kSecond + kMillisecond);
}

// Elapsed time is the difference between clock readings, not a sum of frames: 10 s + 120 s shows
// 02:10, and 100 s less shows 00:30.
TEST_F(LevelTimer, MovingTheWallClockMovesTheElapsedTime) {
  PressGas();
  FrameAt(10 * kSecond);
  ManualWallClock::ticks += 2 * kMinute;
  Step();
  EXPECT_EQ(Shown(), "02:10:00");
  ManualWallClock::ticks -= 100 * kSecond;
  Step();
  EXPECT_EQ(Shown(), "00:30:00");
}

// Headless, the wall clock follows the frames: the limit falls at exactly three times the
// target in frames, whatever the machine's speed or its clock does meanwhile.
TEST_F(LevelTimer, HeadlessTheTimeLimitFallsAtExactlyThreeTimesTheTargetInFrames) {
  constexpr int kTargetSeconds = 10;
  // At 60 frames a second this is 3 x 10 x 60 = 1800 frames.
  constexpr int kLimitFrames = 3 * kTargetSeconds * 60;
  enum class Pause { None, HalfWay };
  struct Case {
    const char* name;
    Pause pause;
    int64_t clockJump;  // ticks the underlying clock moves half-way
  };
  const Case cases[] = {
      {"idle after one press", Pause::None, 0},
      {"paused half-way for 30 s", Pause::HalfWay, 0},
      {"clock moved an hour forward", Pause::None, 60 * kMinute},
      {"clock moved an hour back", Pause::None, -60 * kMinute},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadTimerScene();
    // Lives until the end of the iteration, so each case begins with its own frame clock.
    FrameWallClock frameClock;
    test::EventRecorder rec({"StopGame"});
    SetUpLevel(kTargetSeconds * kSecond);
    EventManager::Trigger("CarMoved");
    int runningFrames = 0;
    // The bound of twice the limit makes a timer that never stops fail the count below instead of
    // hanging the test.
    for (int frame = 0; frame < 2 * kLimitFrames && timer->isRunning(); ++frame) {
      // Frame 900 is 15 s into the run, which is the time the pause must hold.
      if (frame == kLimitFrames / 2) {
        ManualWallClock::ticks += c.clockJump;
        if (c.pause == Pause::HalfWay) {
          EventManager::Trigger("StopGame");  // as the pause button does
          // These frames move the frame clock but are left out of runningFrames, so counting the
          // pause would end the run early.
          StepSeconds(30);
          EXPECT_EQ(Shown(), "00:15:00");
          EventManager::Trigger("CarMoved");
        }
      }
      Step();
      ++runningFrames;
    }
    EXPECT_EQ(runningFrames, kLimitFrames);
    EXPECT_FALSE(timer->isRunning());
    EXPECT_EQ(Shown(), "00:30:00");
    EXPECT_EQ(Stars(), "1");
    // The paused case hears the test's own StopGame as well as the one raised at the limit.
    EXPECT_EQ(rec.Count("StopGame"), c.pause == Pause::HalfWay ? 2u : 1u);
  }
}

}  // namespace
}  // namespace pl
