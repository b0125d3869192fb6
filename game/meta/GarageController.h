// The garage screen: for the vehicle on show (the showroom selector's currentView) it shows
// "OWNED" and the play button, or the price, the unlock button, the lock badge and the
// unlock-by-video box. Play stores the vehicle and opens the play dialog, whose two buttons
// start free driving (the advert-gated load of "Game") or the career (the level list). Redraws
// on "RefreshUI", heard while enabled.
#pragma once

#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class CameraVehiclesFixed;
class Dialogs;

namespace ui {
class Text;
}

class GarageController : public Component {
 public:
  Handle<CameraVehiclesFixed> CameraVehicles;  // the showroom selector
  Handle<::pl::Dialogs> Dialogs;               // the garage's dialog stack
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

  void Start() override;

 private:
  // The vehicle index on show; 0 without a selector.
  int View() const;
  int PriceOf(int vehicle) const;
  // Stores the vehicle on show as the selected one and shows the loading overlay, when that
  // vehicle is unlocked; false (and nothing done) otherwise.
  bool LeaveWithVehicle(int gameMode);
};

}  // namespace pl
