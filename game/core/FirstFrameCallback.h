// Runs one stored callback just before the component's first frame, then forgets it. The
// traffic spawner gives every car it creates a callback this way so the car finishes its set-up
// once the whole scene is awake; a callback stored after that first frame never runs.
#pragma once

#include <functional>

#include "engine/scene/Component.h"

namespace pl {

class FirstFrameCallback : public Component {
 public:
  // Public: the traffic spawner stores into it directly. May be empty.
  std::function<void()> _startCallback;

  // Replaces any stored callback.
  void SetStartCallback(std::function<void()> callback) { _startCallback = std::move(callback); }

  void Start() override;
};

}  // namespace pl
