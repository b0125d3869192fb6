#include "game/core/FirstFrameCallback.h"

#include "engine/scene/ComponentRegistry.h"

namespace pl {

PL_COMPONENT(FirstFrameCallback)

void FirstFrameCallback::Start() {
  if (!_startCallback) return;
  // Moved out before it runs, so a callback that stores another one does not destroy itself
  // while running. The slot ends empty: whatever was stored meanwhile would never run anyway.
  std::function<void()> callback = std::move(_startCallback);
  _startCallback = nullptr;
  callback();
  _startCallback = nullptr;
}

}  // namespace pl
