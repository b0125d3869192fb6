// The windowed loop's frame cap on a fake clock: fast frames sleep to the refresh rate, slow or
// vsync-paced frames sleep nothing, and a late frame does not make the next ones hurry.
#include <gtest/gtest.h>

#include <vector>

#include "engine/time/FramePacer.h"

namespace pl {
namespace {

TEST(FramePacer, SleepsFastFramesToTheRefreshRateAndNeverHurries) {
  struct Case {
    const char* name;
    double hz;
    std::vector<double> work;   // seconds each frame takes before it ends
    std::vector<double> slept;  // seconds the pacer sleeps after each
  };
  const Case cases[] = {
      {"fast frames at 60 Hz", 60, {0.002, 0.002, 0.002}, {0, 1 / 60.0 - 0.002, 1 / 60.0 - 0.002}},
      {"unknown rate is 60 Hz", 0, {0.004, 0.004}, {0, 1 / 60.0 - 0.004}},
      {"144 Hz display", 144, {0.001, 0.001}, {0, 1 / 144.0 - 0.001}},
      {"slow frames", 60, {0.03, 0.03, 0.03}, {0, 0, 0}},
      {"vsync-paced frames", 60, {1 / 60.0, 1 / 60.0}, {0, 0}},
      // One frame of 50 ms, then fast ones: the schedule restarts after the late frame.
      {"late frame", 60, {0.002, 0.05, 0.002}, {0, 0, 1 / 60.0 - 0.002}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double clock = 0;
    std::vector<double> slept;
    FramePacer pacer(
        c.hz, [&] { return clock; },
        [&](double s) {
          slept.back() += s;
          clock += s;
        });
    for (double w : c.work) {
      clock += w;
      slept.push_back(0);
      pacer.EndFrame();
    }
    ASSERT_EQ(slept.size(), c.slept.size());
    for (size_t i = 0; i < slept.size(); ++i) EXPECT_NEAR(slept[i], c.slept[i], 1e-9) << i;
  }
}

}  // namespace
}  // namespace pl
