/*
 * Keeps the garage's buttons, labels and boxes in step with the save store, and turns presses into
 * purchases or scene loads. Nothing about the vehicle is cached: each action asks the selector for
 * the vehicle on show and the store for its lock state, so a press acts on what is current even if
 * the last redraw is older. RefreshUI is the one redraw path, run at start, on its event and after
 * a watched video. Coin purchases go from UnlockClick, which makes the checks, to
 * DoUnlockVehicleClick, which hands over to the purchase component. Both ways out of the garage
 * pass through LeaveWithVehicle first.
 */
#include "game/meta/GarageController.h"

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/meta/CameraVehiclesFixed.h"
#include "game/meta/UnlockVehicle.h"
#include "game/services/AdsSystemController.h"
#include "game/ui/Dialogs.h"
#include "game/ui/LoadingScreen.h"

namespace pl {

PL_COMPONENT(GarageController)

namespace {

// An unbound or expired handle is skipped, so a garage without this text box still works.
void SetText(const Handle<ui::Text>& text, std::string value) {
  if (ui::Text* t = text.get()) t->text = std::move(value);
}

// Replaces both coordinates of the anchored position, so an offset authored in the scene is lost
// at the first redraw.
void MoveTo(const Handle<ui::Text>& text, Vec2 anchoredPosition) {
  if (ui::Text* t = text.get()) {
    if (auto* rect = t->GetComponent<ui::RectTransform>()) {
      rect->anchoredPosition = anchoredPosition;
    }
  }
}

}  // namespace

void GarageController::Describe(Fields<GarageController>& f) {
  f.Field("CameraVehicles", &GarageController::CameraVehicles);
  f.Field("Dialogs", &GarageController::Dialogs);
  f.Field("UnlockVehicle", &GarageController::UnlockVehicle);
  f.Field("playButton", &GarageController::playButton);
  f.Field("unlockButton", &GarageController::unlockButton);
  f.Field("lockObject", &GarageController::lockObject);
  f.Field("priceOwnedTextBox", &GarageController::priceOwnedTextBox);
  f.Field("viewAdsBeforeUnlock", &GarageController::viewAdsBeforeUnlock);
  f.Field("unlockVideoVehicleBox", &GarageController::unlockVideoVehicleBox);
  f.Field("playDialog", &GarageController::playDialog);
  f.Field("vehiclePrices", &GarageController::vehiclePrices);
  f.Field("vehiclePricesVideo", &GarageController::vehiclePricesVideo);
  f.Method("RefreshUI", &GarageController::RefreshUI);
  f.Method("PlayClick", &GarageController::PlayClick);
  f.Method("ClickFreeMode", &GarageController::ClickFreeMode);
  f.Method("ClickCareer", &GarageController::ClickCareer);
  f.Method("UnlockClick", &GarageController::UnlockClick);
  f.Listen(Events::RefreshUI, &GarageController::RefreshUI);
  f.Listen(Events::UnlockVehicleVideo, &GarageController::UnlockVehicleVideo);
}

void GarageController::Start() {
  AudioListener::SetGlobalVolume(1);
  if (SceneObject* play = playButton.get()) {
    if (auto* button = play->GetComponent<ui::Button>()) {
      button->onClick.AddListener([this] { PlayClick(); });
    }
  }
  if (SceneObject* unlock = unlockButton.get()) {
    if (auto* button = unlock->GetComponent<ui::Button>()) {
      button->onClick.AddListener([this] { UnlockClick(); });
    }
  }
  // Both start hidden; RefreshUI then shows those that suit the vehicle, so it has to come after
  // these calls.
  SetActive(playButton, false);
  SetActive(unlockButton, false);
  RefreshUI();
}

int GarageController::View() const {
  const CameraVehiclesFixed* selector = CameraVehicles.get();
  return selector ? selector->currentView : 0;
}

// Tells a vehicle priced at 0 from one with no entry, which PriceOf alone cannot do as it returns
// 0 for both. With four prices, index 3 has one and index 4 does not.
bool GarageController::HasPrice(int vehicle) const {
  return vehicle >= 0 && vehicle < static_cast<int>(vehiclePrices.size());
}

int GarageController::PriceOf(int vehicle) const {
  if (vehicle < 0 || vehicle >= static_cast<int>(vehiclePrices.size())) return 0;
  return vehiclePrices[static_cast<size_t>(vehicle)];
}

// A stored count of -1 means "not set". Any other value, 0 included, is progress already made and
// is left alone, so calling this on every redraw does not restart the countdown.
void GarageController::SeedVideoCount(int vehicle) const {
  if (SaveSystem::GetUnlockVehicleVideo(vehicle) == -1 && vehicle >= 0 &&
      vehicle < static_cast<int>(vehiclePricesVideo.size())) {
    SaveSystem::SetUnlockVehicleVideo(vehicle, vehiclePricesVideo[static_cast<size_t>(vehicle)]);
  }
}

void GarageController::RefreshUI() {
  const int v = View();
  const bool unlocked = SaveSystem::IsVehicleUnlocked(v);
  if (unlocked) {
    ShowPlayButton();
  } else {
    ShowUnlockButton();
  }
  // Must come before the count is read below, or a vehicle seen for the first time would be
  // labelled with the -1 that stands for "not set".
  SeedVideoCount(v);
  SetText(viewAdsBeforeUnlock,
          "WATCH  " + std::to_string(SaveSystem::GetUnlockVehicleVideo(v)) + "  MORE");
  SetActive(unlockVideoVehicleBox, !unlocked);
}

void GarageController::ShowPlayButton() {
  SetActive(playButton, true);
  SetActive(unlockButton, false);
  SetActive(lockObject, false);
  // The label sits at the centre for "OWNED" and 70 units to the left beside the unlock button.
  // Each of the two Show methods sets every element the other one changes, so they can follow each
  // other in any order.
  MoveTo(priceOwnedTextBox, {0, 0});
  SetText(priceOwnedTextBox, "OWNED");
}

void GarageController::ShowUnlockButton() {
  SetActive(playButton, true);
  SetActive(unlockButton, true);
  SetActive(lockObject, true);
  MoveTo(priceOwnedTextBox, {-70, 0});
  SetText(priceOwnedTextBox, std::to_string(PriceOf(View())) + " XP");
}

void GarageController::PlayClick() {
  const int v = View();
  // The play button is also active for a locked vehicle, so this check is what stops it from being
  // selected.
  if (!SaveSystem::IsVehicleUnlocked(v)) return;
  SaveSystem::SetSelectedVehicle(v);
  // The member `Dialogs` hides the class of the same name inside this class, hence the qualified
  // type; `UnlockVehicle` below needs the same.
  if (::pl::Dialogs* dialogs = Dialogs.get()) {
    dialogs->ShowDialog(playDialog);
  } else {
    Log::Error("{}: GarageController has no Dialogs to open the play dialog", gameObject().Path());
  }
}

// The lock check comes before any change, so a refused press leaves the game mode, the selected
// vehicle and the overlay untouched. Callers must start a scene load after true, since the loading
// overlay has been asked to show by then.
bool GarageController::LeaveWithVehicle(int gameMode) {
  const int v = View();
  if (!SaveSystem::IsVehicleUnlocked(v)) return false;
  StaticHelper::gameMode = gameMode;
  SaveSystem::SetSelectedVehicle(v);
  if (LoadingScreen* loading = LoadingScreen::instance()) loading->Show();
  return true;
}

void GarageController::ClickFreeMode() {
  if (!LeaveWithVehicle(0)) return;
  if (AdsSystemController* ads = AdsSystemController::instance()) {
    ads->LoadScene("Game", false);
  } else {
    // Without the advert gate the drive must still start.
    Log::Warning("{}: no AdsSystemController in the garage; loading \"Game\" directly",
                 gameObject().Path());
    SceneManager::LoadScene("Game");
  }
}

void GarageController::ClickCareer() {
  if (!LeaveWithVehicle(1)) return;
  SceneManager::LoadScene("Missions");
}

void GarageController::UnlockClick() {
  const int v = View();
  // An owned vehicle has nothing to buy (its unlock button is hidden, but a scene may bind it).
  if (SaveSystem::IsVehicleUnlocked(v)) return;
  const int price = PriceOf(v);
  if (!HasPrice(v)) {
    // Without a price the vehicle is not for sale (it would otherwise go for nothing).
    Log::Error("{}: GarageController has no price for vehicle {} in vehiclePrices",
               gameObject().Path(), v);
    return;
  }
  // Recorded before the balance is checked, so the price is set both when the purchase goes on and
  // when the not-enough-coins dialog opens.
  if (StaticHelper* run = StaticHelper::instance()) run->currentPrice = price;
  // A balance equal to the price is enough: at a price of 500, 499 coins open the dialog and 500
  // go on to the purchase.
  if (SaveSystem::GetCurrentPoints() < price) {
    if (::pl::Dialogs* dialogs = Dialogs.get()) {
      dialogs->ShowDialog(kNotEnoughCoinsDialog);
    } else {
      Log::Error("{}: GarageController has no Dialogs to say the coins are not enough",
                 gameObject().Path());
    }
    return;
  }
  DoUnlockVehicleClick();
}

// Makes no check of its own on ownership, price or balance, and relies on UnlockClick having done
// so. Without a purchase component it logs and leaves the dialogs open.
void GarageController::DoUnlockVehicleClick() {
  const int v = View();
  if (::pl::UnlockVehicle* purchase = UnlockVehicle.get()) {
    purchase->Unlock_Vehicle(v, PriceOf(v));
  } else {
    Log::Error("{}: GarageController has no UnlockVehicle to buy vehicle {}", gameObject().Path(),
               v);
    return;
  }
  if (::pl::Dialogs* dialogs = Dialogs.get()) dialogs->CloseAllDialogs(true);
}

void GarageController::UnlockVehicleVideo() {
  const int v = View();
  // A video finished for a vehicle that is already owned (bought meanwhile) counts for nothing.
  if (!SaveSystem::IsVehicleUnlocked(v)) {
    bool unlockedNow = false;
    {
      // The count and the unlock it earns are stored together.
      SaveSystem::Batch batch;
      // Counting down from "not set" would skip the count the table asks for.
      SeedVideoCount(v);
      // The -1 here is a step down by one video, not the "not set" mark that SeedVideoCount looks
      // for.
      SaveSystem::SetUnlockVehicleVideo(v, -1);
      // Unlocked by videos: the coin price is not charged, so the balance is left as it is.
      unlockedNow = SaveSystem::GetUnlockVehicleVideo(v) <= 0;
      if (unlockedNow) SaveSystem::UnlockVehicle(v);
    }
    // Runs after the batch's scope has closed, so listeners to these events are called once the
    // count and the unlock have been written together.
    if (unlockedNow) {
      EventManager::Trigger(Events::RefreshCoins);
      EventManager::Trigger(Events::RefreshUI);
      if (::pl::Dialogs* dialogs = Dialogs.get()) dialogs->CloseAllDialogs(true);
    }
  }
  // Also needed when videos remain, to show the lowered count; in that case no event has been
  // triggered.
  RefreshUI();
}

}  // namespace pl
