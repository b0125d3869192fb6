/*
 * Picks the camera and the environment in force by scanning the registered components on each
 * call.
 */
#include "engine/render/RenderWorld.h"

namespace pl {

Camera* RenderWorld::ActiveCamera() const {
  Camera* best = nullptr;
  for (Camera* c : _cameras) {
    if (!best || c->depth > best->depth ||
        (c->depth == best->depth && c->enableSequence() > best->enableSequence()))
      best = c;
  }
  return best;
}

const RenderEnvironment& RenderWorld::environment() const {
  // Static because the function returns a reference, which must outlive the call when no settings
  // are enabled.
  static const RenderEnvironment defaults;
  const RenderSettings* best = nullptr;
  for (const RenderSettings* s : _settings)
    if (!best || s->enableSequence() > best->enableSequence()) best = s;
  return best ? best->environment : defaults;
}

}  // namespace pl
