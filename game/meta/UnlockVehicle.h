// The one purchase step of the garage and the level list: takes the price from the coin
// balance, marks the vehicle owned and tells the coin labels and the menus to redraw. It checks
// nothing itself: the callers check the balance first.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

class UnlockVehicle : public Component {
 public:
  static void Describe(Fields<UnlockVehicle>&) {}

  // `price` in coins.
  void Unlock_Vehicle(int vehicle, int price);
};

}  // namespace pl
