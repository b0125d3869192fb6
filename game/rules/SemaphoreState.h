// The state of one traffic light (Semaphore) and the flow of traffic it belongs to; both are read
// from the level's scene file by name. The junction controller (SemaphoreManager) moves its
// lights through the steady states; `OrangeFlickering` is only ever set by a level.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

PL_ENUM(SemaphoreState, OrangeFlickering, Red, RedAndOrange, Green, GreenFlickering, Orange)

// `Disabled` lights are never the controller's current direction unless the controller itself
// is `Disabled`; `First` and `Second` take turns.
PL_ENUM(SemaphoreDirection, Disabled, First, Second)

}  // namespace pl
