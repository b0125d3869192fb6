#include "game/meta/Levels.h"

#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/SceneSingleton.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/level/LessonList.h"
#include "game/meta/UnlockVehicle.h"
#include "game/ui/Dialogs.h"

namespace pl {

PL_COMPONENT(Levels)

void Levels::Describe(Fields<Levels>& f) {
  f.Field("Dialogs", &Levels::Dialogs);
  f.Field("UnlockVehicle", &Levels::UnlockVehicle);
  f.Field("levelReward", &Levels::levelReward);
  f.Field("vehiclePrices", &Levels::vehiclePrices);
  f.Method("DoUnlockVehicleClick", &Levels::DoUnlockVehicleClick);
  f.Method("RefreshUI", &Levels::RefreshUI);
}

void Levels::Awake() {
  if (!ClaimSingleton(_instance, this)) return;
  if (!levelReward.empty()) return;
  // The rewards live once, in the lesson list; a list that cannot be read leaves the labels
  // as authored (they show nothing for a level beyond the table).
  try {
    for (const Lesson& lesson : LessonList::All()) levelReward.push_back(lesson.reward);
  } catch (const ContentError& e) {
    Log::Error("{}: no level rewards: {}", gameObject().Path(), e.what());
  }
}

int Levels::PriceOf(int vehicle) const {
  if (vehicle < 0 || vehicle >= static_cast<int>(vehiclePrices.size())) return 0;
  return vehiclePrices[static_cast<size_t>(vehicle)];
}

void Levels::ShowBuyDialog(int vehicle) {
  if (vehicle < 0 || vehicle >= static_cast<int>(vehiclePrices.size())) {
    // Without a price the vehicle is not for sale (it would otherwise go for nothing).
    Log::Error("{}: Levels has no price for vehicle {} in vehiclePrices", gameObject().Path(),
               vehicle);
    return;
  }
  currentCar = vehicle;
  const int price = PriceOf(vehicle);
  if (StaticHelper* run = StaticHelper::instance()) run->currentPrice = price;
  ::pl::Dialogs* dialogs = Dialogs.get();
  if (!dialogs) {
    Log::Error("{}: Levels has no Dialogs for the buy dialog", gameObject().Path());
    return;
  }
  dialogs->ShowDialog(SaveSystem::GetCurrentPoints() >= price ? kBuyDialog : kNotEnoughCoinsDialog);
}

void Levels::DoUnlockVehicleClick() {
  // No buy dialog was opened (currentCar is -1), or one for a vehicle without a price.
  if (currentCar < 0 || currentCar >= static_cast<int>(vehiclePrices.size())) return;
  const int price = PriceOf(currentCar);
  if (SaveSystem::GetCurrentPoints() < price) return;
  if (::pl::UnlockVehicle* purchase = UnlockVehicle.get()) {
    purchase->Unlock_Vehicle(currentCar, price);
  } else {
    Log::Error("{}: Levels has no UnlockVehicle to buy vehicle {}", gameObject().Path(),
               currentCar);
  }
}

void Levels::RefreshUI() {
  std::vector<Component*> components;
  gameObject().GetComponentsInChildren<Component>(components);
  for (Component* c : components) {
    if (const auto* refresh = c->type().FindMethod("Refresh")) (*refresh)(*c);
  }
}

}  // namespace pl
