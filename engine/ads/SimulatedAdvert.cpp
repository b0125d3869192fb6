/*
 * Counts real time towards a single close, which settles the report. Advance closes the advert on
 * time or on a fixed outcome, PressSkip on the player's request. Once closed, neither changes
 * anything.
 */
#include "engine/ads/SimulatedAdvert.h"

#include <cmath>

namespace pl {
namespace {
// Frame times summed as floats land a hair either side of a whole second.
constexpr double kSlack = 1e-6;
}  // namespace

SimulatedAdvert::SimulatedAdvert(float seconds, float skipAfter, std::optional<AdOutcome> fixed)
    : _seconds(seconds), _skipAfter(skipAfter), _fixed(fixed) {
  if (_fixed == AdOutcome::Fail) _shown = false;
}

void SimulatedAdvert::Advance(float realSeconds) {
  if (_closed) return;
  if (_fixed == AdOutcome::Fail) {
    Close(AdReport::Failed);
    return;
  }
  _elapsed += realSeconds;
  // Tested before the end, so one long step past both marks still reports a skip.
  if (_fixed == AdOutcome::Skip && _elapsed + kSlack >= _skipAfter) {
    Close(AdReport::Skipped);
  } else if (_elapsed + kSlack >= _seconds) {
    Close(_fixed == AdOutcome::Never ? AdReport::None : AdReport::Finished);
  }
}

void SimulatedAdvert::PressSkip() {
  if (!skipOffered()) return;
  Close(_fixed == AdOutcome::Never ? AdReport::None : AdReport::Skipped);
}

bool SimulatedAdvert::skipOffered() const {
  return shown() && _fixed != AdOutcome::Finish && _elapsed + kSlack >= _skipAfter;
}

int SimulatedAdvert::secondsLeft() const {
  double left = _seconds - _elapsed;
  // 4.2 seconds left reads 5, while 3.0000004 reads 3 because the slack comes off before rounding
  // up.
  return left <= kSlack ? 0 : static_cast<int>(std::ceil(left - kSlack));
}

void SimulatedAdvert::Close(AdReport report) {
  _closed = true;
  _report = report;
}

}  // namespace pl
