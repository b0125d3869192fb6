/*
 * Starts coroutines and repeating calls on a Timed component and checks in which frame each
 * resumes. Timed's routines wait in different ways and then call Hear, which stores a label with
 * the current frame number. The tests step a fixed number of frames and compare the records, at 60
 * frames to the second of unscaled time.
 */
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "support/World.h"

namespace pl {

// Records (label, frame) pairs so tests can check when things ran.
class Timed : public Component {
 public:
  std::vector<std::pair<std::string, int64_t>> heard;
  void Hear(std::string what) { heard.emplace_back(std::move(what), Time::frameCount()); }

  Routine GameWait(float s) {
    co_await WaitForSeconds(s);
    Hear("game");
  }
  Routine RealWait(float s) {
    co_await WaitForSecondsRealtime(s);
    Hear("real");
  }
  Routine EndOfFrame() {
    co_await WaitForEndOfFrame();
    Hear("endOfFrame");
  }
  Routine Child() {
    Hear("child");
    co_await NextFrame();
    Hear("child done");
  }
  // Awaiting Child runs it inside this routine; once it ends, the parent goes on in the same
  // frame, so one step yields both "done" entries.
  Routine Parent() {
    Hear("parent");
    co_await Child();
    Hear("parent done");
  }
  // The pointer is read again at each check, so the flag must outlive the routine.
  Routine Until(bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    Hear("until");
  }
  void LateUpdate() override { lateFrames++; }
  int lateFrames = 0;
};
PL_COMPONENT(Timed)

// Marks the end of LateUpdate and of the render phase, to order end-of-frame routines.
namespace {

class Routines : public test::World {
 protected:
  Timed& Make() {
    Load(R"({"objects": [{"name": "T", "components": [{"type": "Timed"}]}]})");
    return *Obj("T").GetComponent<Timed>();
  }
  // Gives the frame of the first matching entry, or -1 if it was never heard.
  static int64_t FrameOf(const Timed& t, const std::string& what) {
    for (auto& [w, f] : t.heard) {
      if (w == what) return f;
    }
    return -1;
  }
};

TEST_F(Routines, GameTimeWaitsStretchWithTimeScaleAndRealTimeWaitsDoNot) {
  Timed& t = Make();
  Time::SetTimeScale(0.5f);
  int64_t start = Time::frameCount();
  t.StartRoutine(t.GameWait(1.0f));
  t.StartRoutine(t.RealWait(1.0f));
  // One real second is 60 frames; at half speed one game second takes 120. The 130 steps cover
  // both.
  Step(130);
  EXPECT_EQ(FrameOf(t, "real") - start, 60);
  EXPECT_EQ(FrameOf(t, "game") - start, 120);
}

TEST_F(Routines, ZeroTimeScaleFreezesGameWaits) {
  Timed& t = Make();
  Time::SetTimeScale(0);
  t.StartRoutine(t.GameWait(0.1f));
  Step(60);
  EXPECT_EQ(FrameOf(t, "game"), -1);
  Time::SetTimeScale(1);
  // The whole wait is still ahead after the freeze: 0.1 s is 6 frames, plus one to spare.
  Step(7);
  EXPECT_NE(FrameOf(t, "game"), -1);
}

TEST_F(Routines, EndOfFrameRunsAfterTheRenderPhase) {
  Timed& t = Make();
  std::vector<std::string> order;
  FrameLoop::SetRenderHook([&] { order.push_back("render"); });
  Step();
  t.StartRoutine(t.EndOfFrame());
  EXPECT_TRUE(t.heard.empty());
  // The check sits inside the render hook, as only there can it show that the routine has not yet
  // resumed during rendering.
  FrameLoop::SetRenderHook([&] {
    order.push_back("render");
    EXPECT_TRUE(t.heard.empty());
  });
  Step();
  ASSERT_EQ(t.heard.size(), 1u);
  EXPECT_EQ(t.heard[0].first, "endOfFrame");
}

TEST_F(Routines, ChildRoutinesRunInsideTheirParent) {
  Timed& t = Make();
  t.StartRoutine(t.Parent());
  // Runs at once to the first wait.
  ASSERT_EQ(t.heard.size(), 2u);
  Step();
  ASSERT_EQ(t.heard.size(), 4u);
  EXPECT_EQ(t.heard[2].first, "child done");
  EXPECT_EQ(t.heard[3].first, "parent done");
}

TEST_F(Routines, DeactivationEndsRoutinesAndRepeatingCalls) {
  Timed& t = Make();
  bool flag = false;
  int calls = 0;
  t.StartRoutine(t.Until(&flag));
  // Due at once, then every 6 frames, so 3 steps see one call.
  t.InvokeRepeating([&] { calls++; }, 0, 0.1f);
  Step(3);
  EXPECT_EQ(calls, 1);
  t.gameObject().SetActive(false);
  // Would let the waiting routine finish if it were still alive, so the silence afterwards proves
  // that it ended.
  flag = true;
  Step(30);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(t.heard.empty());
  EXPECT_EQ(scene().scheduler().routineCount(), 0u);
  t.gameObject().SetActive(true);
  Step(30);
  EXPECT_TRUE(t.heard.empty());  // ended, not paused
}

TEST_F(Routines, StopRoutineEndsOnlyThatRoutine) {
  Timed& t = Make();
  RoutineId a = t.StartRoutine(t.GameWait(0.5f));
  t.StartRoutine(t.RealWait(0.5f));
  t.StopRoutine(a);
  EXPECT_FALSE(scene().scheduler().IsRunning(a));
  // Both waits last 30 frames, so 40 steps would have let the stopped one speak as well.
  Step(40);
  ASSERT_EQ(t.heard.size(), 1u);
  EXPECT_EQ(t.heard[0].first, "real");
}

TEST_F(Routines, RepeatingCallsComeFirstAtTheDelayThenEveryPeriodUntilCancelled) {
  Timed& t = Make();
  std::vector<int64_t> frames;
  int64_t start = Time::frameCount();
  // A delay of 0.5 s is frame 30, and each period of 0.25 s adds 15: 30, 45, 60.
  t.InvokeRepeating([&] { frames.push_back(Time::frameCount() - start); }, 0.5f, 0.25f);
  Step(60);
  EXPECT_EQ(frames, (std::vector<int64_t>{30, 45, 60}));
  t.CancelInvoke();
  EXPECT_FALSE(t.IsInvoking());
  Step(60);
  EXPECT_EQ(frames.size(), 3u);
  // A single call.
  t.Invoke([&] { frames.push_back(-1); }, 0.1f);
  Step(10);
  EXPECT_EQ(frames.back(), -1);
  // Long enough for several more periods of 0.1 s, showing that Invoke doesn't repeat.
  Step(30);
  EXPECT_EQ(frames.size(), 4u);
}

TEST_F(Routines, AThrowingRoutineIsLoggedAndEnds) {
  Timed& t = Make();
  LogCapture log;
  struct Local {
    static Routine Boom() {
      // The wait puts the throw in a later frame, when the scheduler resumes the routine, and not
      // inside StartRoutine.
      co_await NextFrame();
      throw std::runtime_error("boom");
    }
  };
  t.StartRoutine(Local::Boom());
  Step(2);
  EXPECT_TRUE(log.Contains("boom"));
  // The log names the object whose component started the routine, although Boom isn't a member of
  // it.
  EXPECT_TRUE(log.Contains("\"T\""));
  EXPECT_EQ(scene().scheduler().routineCount(), 0u);
}

}  // namespace
}  // namespace pl
