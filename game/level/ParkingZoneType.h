// Which marker of the player's car a ParkingZone waits for; the zone reacts only to colliders
// whose tag is exactly the member's name ("FrontParkingZone", "RearParkingZone").
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

PL_ENUM(ParkingZoneType, Default, FrontParkingZone, RearParkingZone)

}  // namespace pl
