#include "game/meta/UnlockVehicle.h"

#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"

namespace pl {

PL_COMPONENT(UnlockVehicle)

void UnlockVehicle::Unlock_Vehicle(int vehicle, int price) {
  {
    // The coins and the vehicle are stored together: a purchase cut short keeps both or neither.
    SaveSystem::Batch batch;
    SaveSystem::AddPoints(-price, false);
    SaveSystem::UnlockVehicle(vehicle);
  }
  EventManager::Trigger(Events::RefreshCoins);
  EventManager::Trigger(Events::RefreshUI);
}

}  // namespace pl
