/*
 * Checks a component that holds one callback and runs it a single time, just before its object's
 * first active frame. A test spawns the component, stores a callback and then steps the world,
 * reading a list of labels to see what ran.
 */
#include "game/core/FirstFrameCallback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "support/World.h"

namespace pl {
namespace {

using Heard = std::vector<std::string>;

class FirstFrame : public test::World {
 protected:
  FirstFrameCallback& Spawn() {
    // The scene starts empty and the component is added in code, so a callback can be stored
    // before the first step.
    Load(R"({"objects": []})");
    return scene().CreateObject("Traffic Car").AddComponent<FirstFrameCallback>();
  }
  Heard heard;
};

TEST_F(FirstFrame, TheStoredCallbackRunsOnceBeforeTheFirstFrameAndIsCleared) {
  FirstFrameCallback& c = Spawn();
  c.SetStartCallback([&] { heard.push_back("first"); });
  // The second call replaces the first callback instead of queueing behind it.
  c.SetStartCallback([&] { heard.push_back("replacement"); });
  EXPECT_EQ(heard, Heard{});
  Step();
  EXPECT_EQ(heard, (Heard{"replacement"}));
  EXPECT_FALSE(c._startCallback);
  Step(3);
  EXPECT_EQ(heard, (Heard{"replacement"}));
}

TEST_F(FirstFrame, ACallbackStoredDirectlyRunsToo) {
  FirstFrameCallback& c = Spawn();
  c._startCallback = [&] { heard.push_back("direct"); };
  Step();
  EXPECT_EQ(heard, (Heard{"direct"}));
}

TEST_F(FirstFrame, NothingStoredDoesNothingAndALateCallbackNeverRuns) {
  FirstFrameCallback& c = Spawn();
  Step();
  // The one chance to run passed with the step above, even though nothing was stored then.
  c.SetStartCallback([&] { heard.push_back("late"); });
  Step(3);
  EXPECT_EQ(heard, Heard{});
}

TEST_F(FirstFrame, ACallbackThatStoresAnotherDoesNotRunItAndEndsCleared) {
  FirstFrameCallback& c = Spawn();
  c.SetStartCallback([&] {
    heard.push_back("outer");
    // Replaces the stored callback while it is running; the outer one must still finish with its
    // captures intact.
    c.SetStartCallback([&] { heard.push_back("inner"); });
    heard.push_back("outer still running");
  });
  Step(2);
  EXPECT_EQ(heard, (Heard{"outer", "outer still running"}));
  // The slot is emptied after the callback returns, which also discards the inner one.
  EXPECT_FALSE(c._startCallback);
}

TEST_F(FirstFrame, AnInactiveObjectRunsItWhenFirstActivated) {
  FirstFrameCallback& c = Spawn();
  c.SetStartCallback([&] { heard.push_back("ran"); });
  c.gameObject().SetActive(false);
  // Frames that pass while the object is inactive do not use up the callback.
  Step(2);
  EXPECT_EQ(heard, Heard{});
  c.gameObject().SetActive(true);
  Step();
  EXPECT_EQ(heard, (Heard{"ran"}));
}

}  // namespace
}  // namespace pl
