// Makes a number on a Text count up to each new value written into it instead of jumping
// there (the coins earned on the completed dialog): whatever sets the text, the next frames
// show the figures in between, from the one on show (0 at first) to the new one, over
// `seconds` of real time, easing out at the end. Text that is not a whole number is left as it
// is.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/ComponentRegistry.h"

namespace pl {

class CountUp : public Component {
 public:
  static constexpr int kExecutionOrder = 300;  // after whatever writes the value this frame

  float seconds = 0.8f;

  static void Describe(Fields<CountUp>& f);

  // The figure `t` seconds into counting from `from` to `to` over `seconds`.
  static int64_t ValueAt(int64_t from, int64_t to, float t, float seconds);

  void LateUpdate() override;

 private:
  std::string _written;  // what this component last put into the text
  int64_t _from = 0, _to = 0, _shown = 0;
  float _clock = 0;
  bool _counting = false;
};

}  // namespace pl
