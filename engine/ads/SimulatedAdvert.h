// What the desktop's stand-in for a full-screen advert does, without drawing: a countdown of
// real time with a skip button offered after a moment, ending in the one report the phone's
// plugin would send. --ads fixes the outcome for tests. DesktopAdvert runs one per advert and
// draws it; tests drive it directly.
#pragma once

#include <optional>
#include <string_view>

namespace pl {

// An outcome fixed from the command line: watched to the end, skipped as soon as skipping is
// offered, not shown at all, or shown but never reported.
enum class AdOutcome { Finish, Skip, Fail, Never };

// The report an advert ends with; None for an advert that ends without one.
enum class AdReport { None, Finished, Skipped, Failed };

class SimulatedAdvert {
 public:
  // `seconds` and `skipAfter` are seconds of real time.
  SimulatedAdvert(float seconds, float skipAfter, std::optional<AdOutcome> fixed);

  // Moves the countdown on by `realSeconds`.
  void Advance(float realSeconds);
  // The player pressed skip: closes the advert when skipping is offered, unless the outcome is
  // fixed to finish.
  void PressSkip();

  // On screen (never for a fixed failure, which reports without showing anything).
  bool shown() const { return _shown && !_closed; }
  bool skipOffered() const;
  bool closed() const { return _closed; }
  // The report to send once closed.
  AdReport report() const { return _report; }
  // Whole seconds left, rounded up, for the countdown label.
  int secondsLeft() const;

 private:
  void Close(AdReport report);

  float _seconds;
  float _skipAfter;
  std::optional<AdOutcome> _fixed;
  double _elapsed = 0;  // seconds of real time
  bool _shown = true;
  bool _closed = false;
  AdReport _report = AdReport::None;
};

}  // namespace pl
