// Keeps the free-driving world (the town with its traffic and its people) out of the career:
// when the driving scene loads, before anything under its object wakes, it switches that
// object off unless the run is free driving, so no town car, person or rule area is built,
// stepped or drawn during a lesson. It sits on the free-mode world's root in the Game scene.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

class FreeModeWorld : public Component {
 public:
  // Wakes before every other component of the scene, so the world's own (traffic spawners
  // build their cars when they wake) never run in career mode.
  static constexpr int kExecutionOrder = -1000;

  static void Describe(Fields<FreeModeWorld>& f);
  void Awake() override;
};

}  // namespace pl
