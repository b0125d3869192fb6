// The start-up scene's pause before the garage: half a second after the scene starts it loads
// "Garage" directly, with no loading overlay, on every start of the game.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

class LoadStart : public Component {
 public:
  static constexpr float kDelay = 0.5f;  // seconds of game time

  void Start() override;

 private:
  Routine LoadGarage();
};

}  // namespace pl
