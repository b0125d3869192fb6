// The garage screen: for the vehicle on show (the showroom selector's currentView) it shows
// "OWNED" and the play button, or the price, the unlock button, the lock badge and the
// unlock-by-video box. Play stores the vehicle and opens the play dialog, whose two buttons
// start free driving (the advert-gated load of "Game") or the career (the level list). A locked
// vehicle is bought at once with coins when the balance allows it (otherwise the not-enough-coins
// dialog opens), or unlocked by watching its number of rewarded videos, which costs no coins.
// Redraws on "RefreshUI" and counts a watched unlock video on "UnlockVehicleVideo", both heard
// while enabled.
#pragma once

#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class CameraVehiclesFixed;
class Dialogs;
class UnlockVehicle;

namespace ui {
class Text;
}

class GarageController : public Component {
 public:
  Handle<CameraVehiclesFixed> CameraVehicles;  // the showroom selector
  Handle<::pl::Dialogs> Dialogs;               // the garage's dialog stack
  Handle<::pl::UnlockVehicle> UnlockVehicle;   // performs purchases
  Handle<SceneObject> playButton;
  Handle<SceneObject> unlockButton;
  Handle<SceneObject> lockObject;  // optional badge over a locked vehicle
  Handle<ui::Text> priceOwnedTextBox;
  Handle<ui::Text> viewAdsBeforeUnlock;
  Handle<SceneObject> unlockVideoVehicleBox;
  int playDialog = 0;                   // number of the play dialog in the garage's table
  std::vector<int> vehiclePrices;       // coins, by vehicle index
  std::vector<int> vehiclePricesVideo;  // rewarded videos that unlock each vehicle

  static void Describe(Fields<GarageController>& f);

  // Redraws the garage for the vehicle on show.
  void RefreshUI();
  void ShowPlayButton();
  void ShowUnlockButton();
  // Stores the vehicle on show and opens the play dialog; nothing on a locked vehicle.
  void PlayClick();
  // Free driving: game mode 0 and the advert-gated load of "Game".
  void ClickFreeMode();
  // Career: game mode 1 and the level list, loaded directly.
  void ClickCareer();
  // Buys the vehicle on show when the balance covers its price; opens dialog 3 otherwise.
  void UnlockClick();
  // Pays for the vehicle on show, unlocks it and closes every dialog.
  void DoUnlockVehicleClick();
  // One unlock video watched to the end for the vehicle on show; the last one unlocks it.
  void UnlockVehicleVideo();

  // Dialog number of the not-enough-coins notice.
  static constexpr int kNotEnoughCoinsDialog = 3;

  void Start() override;

 private:
  // The vehicle index on show; 0 without a selector.
  int View() const;
  bool HasPrice(int vehicle) const;
  int PriceOf(int vehicle) const;  // coins; 0 without a price
  // Stores the vehicle's video count from the table the first time it is needed.
  void SeedVideoCount(int vehicle) const;
  // Stores the vehicle on show as the selected one and shows the loading overlay, when that
  // vehicle is unlocked; false (and nothing done) otherwise.
  bool LeaveWithVehicle(int gameMode);
};

}  // namespace pl
