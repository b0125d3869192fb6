// The level list's controller in the "Missions" scene, reached through instance(): it holds
// the full reward of each level that the reward labels read (from the career's lesson list
// unless the scene sets its own table), the vehicle prices of the list's buy dialogs, and the
// purchase those dialogs confirm. A buy dialog opens only when the balance covers the price;
// the purchase checks the balance again, since it may have dropped while the dialog was open.
#pragma once

#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class Dialogs;
class UnlockVehicle;

class Levels : public Component {
 public:
  Handle<::pl::Dialogs> Dialogs;              // the list's dialog stack, for the buy dialogs
  Handle<::pl::UnlockVehicle> UnlockVehicle;  // performs a purchase
  std::vector<int> levelReward;    // coins: the full reward of each level, by level index
  std::vector<int> vehiclePrices;  // coins, by vehicle index
  int currentCar = -1;             // vehicle whose buy dialog was opened last

  // Dialog numbers of the list's buy dialog and of its not-enough-coins notice.
  static constexpr int kBuyDialog = 3;
  static constexpr int kNotEnoughCoinsDialog = 2;

  static void Describe(Fields<Levels>& f);

  // The registered controller of the current scene, or nullptr.
  static Levels* instance() { return _instance.get(); }

  // Opens the buy dialog for `vehicle` when the balance covers its price, the notice otherwise.
  void ShowBuyDialog(int vehicle);
  // Buys currentCar when the balance still covers its price; nothing otherwise.
  void DoUnlockVehicleClick();
  // Runs "Refresh" on every component of this object and of the objects below it that has one.
  void RefreshUI();

  void Awake() override;

 private:
  int PriceOf(int vehicle) const;

  static inline Handle<Levels> _instance;
};

}  // namespace pl
