// An on-screen steer button (left or right) for the buttons steering mode: while the Button
// on its object is held it adds `direction` to SteeringSources::Buttons().
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl::ui {

class SteerButton : public Component {
 public:
  float direction = 1;  // -1 left, +1 right

  static void Describe(Fields<SteerButton>& f) { f.Field("direction", &SteerButton::direction); }

  void OnEnable() override;
  void OnDisable() override;
  // Its share of the buttons' steering now: direction while held, else 0.
  float Contribution() const;
};

}  // namespace pl::ui
