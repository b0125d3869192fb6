/*
 * Turns a jump in a Text's number into a short run of frames. LateUpdate compares the text with
 * what it wrote last; a difference means new input, which restarts the clock, and ValueAt then
 * gives each frame's figure.
 */
#include "game/meta/CountUp.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace pl {

PL_COMPONENT(CountUp)

void CountUp::Describe(Fields<CountUp>& f) {
  f.ExecutionOrder(kExecutionOrder);
  f.Field("seconds", &CountUp::seconds);
}

// Cubic ease-out: from 0 to 100 over 0.8 seconds, t = 0.4 gives u = 0.5, eased = 0.875 and 87.5,
// rounded to 88. Returning `to` early makes the end exact and keeps a zero duration out of the
// division.
int64_t CountUp::ValueAt(int64_t from, int64_t to, float t, float seconds) {
  if (seconds <= 0 || t >= seconds) return to;
  const double u = std::clamp(static_cast<double>(t) / seconds, 0.0, 1.0);
  const double eased = 1 - (1 - u) * (1 - u) * (1 - u);
  return from + static_cast<int64_t>(std::llround(static_cast<double>(to - from) * eased));
}

void CountUp::LateUpdate() {
  ui::Text* text = GetComponent<ui::Text>();
  if (!text) return;
  if (text->text != _written) {
    // Someone wrote a new value: count to it from the figure on show.
    int64_t value = 0;
    const std::string& s = text->text;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) {
      _written = s;
      _counting = false;
      return;
    }
    // Starting from the figure on show, not the old target, avoids a jump when a value arrives
    // mid-count.
    _from = _shown;
    _to = value;
    _clock = 0;
    _counting = true;
  }
  if (_counting) {
    _clock += Time::unscaledDeltaTime();
    _shown = ValueAt(_from, _to, _clock, seconds);
    // Rounding can reach the target early (0 to 1 shows 1 after about a fifth of the time), so the
    // clock is checked too.
    if (_shown == _to && _clock >= seconds) _counting = false;
  }
  _written = std::to_string(_shown);
  text->text = _written;
}

}  // namespace pl
