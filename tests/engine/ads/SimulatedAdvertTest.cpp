#include "engine/ads/SimulatedAdvert.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(SimulatedAdvert, OutcomesAndWhenTheyCome) {
  // A 5 s advert offering skip after 2 s, advanced by 1/60 s frames; a press happens before
  // the frame's advance.
  struct Case {
    const char* name;
    std::optional<AdOutcome> fixed;
    int pressAt;  // frame of the press on skip, -1 for none
    AdReport report;
    int closesAt;  // frames advanced when it closes
  } cases[] = {
      {"watched to the end", std::nullopt, -1, AdReport::Finished, 300},
      {"skip pressed before it is offered", std::nullopt, 60, AdReport::Finished, 300},
      {"skip pressed once offered", std::nullopt, 150, AdReport::Skipped, 150},
      {"fixed finish ignores skip", AdOutcome::Finish, 150, AdReport::Finished, 300},
      {"fixed skip skips when offered", AdOutcome::Skip, -1, AdReport::Skipped, 120},
      {"fixed fail reports at once", AdOutcome::Fail, -1, AdReport::Failed, 1},
      {"fixed never runs its course silently", AdOutcome::Never, -1, AdReport::None, 300},
      {"fixed never closed by skip", AdOutcome::Never, 150, AdReport::None, 150},
  };
  for (const Case& c : cases) {
    SimulatedAdvert ad(5, 2, c.fixed);
    EXPECT_EQ(ad.shown(), c.fixed != AdOutcome::Fail) << c.name;
    int frames = 0;
    while (!ad.closed() && frames < 1000) {
      if (frames == c.pressAt) ad.PressSkip();
      if (ad.closed()) break;
      ad.Advance(kFrame);
      frames++;
    }
    EXPECT_EQ(ad.report(), c.report) << c.name;
    EXPECT_EQ(frames, c.closesAt) << c.name;
    EXPECT_FALSE(ad.shown()) << c.name;
  }
}

TEST(SimulatedAdvert, CountdownAndSkipButton) {
  SimulatedAdvert ad(5, 2, std::nullopt);
  EXPECT_EQ(ad.secondsLeft(), 5);
  EXPECT_FALSE(ad.skipOffered());
  for (int i = 0; i < 60; ++i) ad.Advance(kFrame);
  EXPECT_EQ(ad.secondsLeft(), 4);
  for (int i = 0; i < 59; ++i) ad.Advance(kFrame);
  EXPECT_FALSE(ad.skipOffered()) << "one frame before 2 s";
  ad.Advance(kFrame);
  EXPECT_TRUE(ad.skipOffered());
  EXPECT_EQ(ad.secondsLeft(), 3);
  // Fixed to finish, the button is never offered.
  SimulatedAdvert fixed(5, 2, AdOutcome::Finish);
  for (int i = 0; i < 200; ++i) fixed.Advance(kFrame);
  EXPECT_FALSE(fixed.skipOffered());
}

}  // namespace
}  // namespace pl
