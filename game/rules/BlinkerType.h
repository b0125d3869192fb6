// Which turn indicator a turn-signal area (BlinkerArea) asks for; read from the level's scene
// file by name.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

PL_ENUM(BlinkerType, LeftBlinker, RightBlinker)

}  // namespace pl
