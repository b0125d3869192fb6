// The kinds of vehicle the player can drive; PlayerVehicleSpawner picks its template by it.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

PL_ENUM(VehicleType, Unselected, Car, Forklift, Bus, Truck)

}  // namespace pl
