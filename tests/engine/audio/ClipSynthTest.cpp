#include <gtest/gtest.h>

#include <stdexcept>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/ClipSynth.h"

namespace pl {
namespace {

constexpr double kFullScale = 32767.0;

struct ClipCase {
  const char* name;
  double seconds;
  bool loops;
};

const ClipCase kClips[] = {
    {"engine", 1.0, true}, {"buzz", 0.5, false}, {"seatbelt", 0.3, false},
    {"tap", 0.06, false},  {"beep", 0.2, false}, {"music", 8.0, true},
};

int Peak(const std::vector<int16_t>& s) {
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

TEST(ClipLibrary, EveryClipIsMono16BitOfItsLengthWithHeadroomAndNoFlatTops) {
  for (const ClipCase& c : kClips) {
    SCOPED_TRACE(c.name);
    const AudioClip& clip = ClipLibrary::Get(c.name);
    EXPECT_EQ(clip.name(), c.name);
    EXPECT_EQ(clip.channels(), 1);
    EXPECT_EQ(clip.sampleRate(), ClipSynth::kSampleRate);
    EXPECT_NEAR(clip.length(), c.seconds, 0.5 / clip.sampleRate());
    EXPECT_DOUBLE_EQ(clip.length(), static_cast<double>(clip.sampleCount()) / clip.sampleRate());

    // Loud enough to hear, never at the 16-bit limit, and no run of samples held at the top
    // (the mark of a clipped wave).
    const int peak = Peak(clip.samples());
    EXPECT_GE(peak, 0.5 * kFullScale);
    EXPECT_LE(peak, 0.85 * kFullScale);
    int longestRun = 0, run = 0;
    for (int16_t v : clip.samples()) {
      run = std::abs(static_cast<int>(v)) >= peak - 1 ? run + 1 : 0;
      longestRun = std::max(longestRun, run);
    }
    EXPECT_LE(longestRun, 2);
  }
}

// A run without a sound device never renders a clip; one with a device renders each once.
TEST(AudioClip, ARenderedClipKnowsItsLengthAtOnceAndRendersOnFirstUseOnly) {
  int renders = 0;
  const AudioClip clip("test", 100, 3, [&] {
    ++renders;
    return std::vector<int16_t>{1, 2, 3};
  });
  EXPECT_DOUBLE_EQ(clip.length(), 0.03);
  EXPECT_EQ(renders, 0);
  EXPECT_EQ(clip.samples(), (std::vector<int16_t>{1, 2, 3}));
  EXPECT_EQ(clip.samples().size(), 3u);
  EXPECT_EQ(renders, 1);

  const AudioClip wrong("short", 100, 4, [] { return std::vector<int16_t>{1}; });
  EXPECT_THROW(wrong.samples(), std::logic_error) << "a render must give the length it promised";
}

TEST(ClipLibrary, OneShotsStartAndEndInSilenceSoTheyDoNotClick) {
  for (const ClipCase& c : kClips) {
    if (c.loops) continue;
    SCOPED_TRACE(c.name);
    const auto& s = ClipLibrary::Get(c.name).samples();
    EXPECT_LE(std::abs(s.front()), 0.01 * kFullScale);
    EXPECT_LE(std::abs(s.back()), 0.01 * kFullScale);
  }
}

TEST(ClipLibrary, UnknownNamesAreReportedWithTheKnownOnes) {
  EXPECT_EQ(ClipLibrary::Find("horn"), nullptr);
  try {
    ClipLibrary::Get("horn");
    FAIL() << "expected an exception";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("\"horn\""), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("engine, buzz, seatbelt, tap, beep"), std::string::npos);
  }
}

// The jump from the last sample back to the first, in slope and in curvature, is no larger than
// the largest one inside the clip.
bool WrapsSmoothly(const std::vector<int16_t>& s) {
  const size_t n = s.size();
  auto at = [&](size_t i) { return static_cast<double>(s[i % n]); };
  double maxStep = 0, maxBend = 0;
  for (size_t i = 1; i + 1 < n; ++i) {
    maxStep = std::max(maxStep, std::abs(at(i + 1) - at(i)));
    maxBend = std::max(maxBend, std::abs(at(i + 1) - 2 * at(i) + at(i - 1)));
  }
  const double seamStep = std::abs(at(n) - at(n - 1));
  const double seamBend = std::max(std::abs(at(n) - 2 * at(n - 1) + at(n - 2)),
                                   std::abs(at(n + 1) - 2 * at(n) + at(n - 1)));
  return seamStep <= maxStep && seamBend <= maxBend;
}

TEST(ClipLibrary, EngineLoopWrapsWithoutAClick) {
  const auto& s = ClipLibrary::Get("engine").samples();
  EXPECT_TRUE(WrapsSmoothly(s));
  // The check tells a loop cut mid-cycle from a whole one.
  const std::vector<int16_t> cut(s.begin(), s.begin() + static_cast<long>(s.size() * 0.987));
  EXPECT_FALSE(WrapsSmoothly(cut));
}

TEST(ClipLibrary, MenuMusicWrapsWithoutAClick) {
  // Notes still ringing at the end of the loop carry on at its start.
  EXPECT_TRUE(WrapsSmoothly(ClipLibrary::Get("music").samples()));
}

// Power of the clip at `hz` (Goertzel), per sample.
double PowerAt(const std::vector<int16_t>& s, double hz, int rate) {
  const double w = 2 * std::numbers::pi * hz / rate;
  double s1 = 0, s2 = 0;
  for (int16_t v : s) {
    const double s0 = v + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return (s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2) / s.size();
}

TEST(ClipLibrary, EngineLoopIsAHarmonicSeriesOfItsFiringRate) {
  const AudioClip& clip = ClipLibrary::Get("engine");
  const double firing = ClipSynth::kEngineFiringHz;
  // Strong at the firing rate and its harmonics, quiet between the crank's partials.
  for (double k : {1.0, 2.0, 4.0}) {
    SCOPED_TRACE(k);
    EXPECT_GT(PowerAt(clip.samples(), k * firing, clip.sampleRate()),
              100 * PowerAt(clip.samples(), (k + 0.25) * firing, clip.sampleRate()));
  }
}

}  // namespace
}  // namespace pl
