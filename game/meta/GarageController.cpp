#include "game/meta/GarageController.h"

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/meta/CameraVehiclesFixed.h"
#include "game/services/AdsSystemController.h"
#include "game/ui/Dialogs.h"
#include "game/ui/LoadingScreen.h"

namespace pl {

PL_COMPONENT(GarageController)

namespace {

void SetActive(const Handle<SceneObject>& object, bool active) {
  if (SceneObject* o = object.get()) o->SetActive(active);
}

void SetText(const Handle<ui::Text>& text, std::string value) {
  if (ui::Text* t = text.get()) t->text = std::move(value);
}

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
  f.Listen(Events::RefreshUI, &GarageController::RefreshUI);
}

void GarageController::Start() {
  AudioListener::SetGlobalVolume(1);
  if (SceneObject* play = playButton.get()) {
    if (auto* button = play->GetComponent<ui::Button>()) {
      button->onClick.AddListener([this] { PlayClick(); });
    }
  }
  SetActive(playButton, false);
  SetActive(unlockButton, false);
  RefreshUI();
}

int GarageController::View() const {
  const CameraVehiclesFixed* selector = CameraVehicles.get();
  return selector ? selector->currentView : 0;
}

int GarageController::PriceOf(int vehicle) const {
  if (vehicle < 0 || vehicle >= static_cast<int>(vehiclePrices.size())) return 0;
  return vehiclePrices[static_cast<size_t>(vehicle)];
}

void GarageController::RefreshUI() {
  const int v = View();
  const bool unlocked = SaveSystem::IsVehicleUnlocked(v);
  if (unlocked) {
    ShowPlayButton();
  } else {
    ShowUnlockButton();
  }
  if (SaveSystem::GetUnlockVehicleVideo(v) == -1 && v >= 0 &&
      v < static_cast<int>(vehiclePricesVideo.size())) {
    SaveSystem::SetUnlockVehicleVideo(v, vehiclePricesVideo[static_cast<size_t>(v)]);
  }
  SetText(viewAdsBeforeUnlock,
          "WATCH  " + std::to_string(SaveSystem::GetUnlockVehicleVideo(v)) + "  MORE");
  SetActive(unlockVideoVehicleBox, !unlocked);
}

void GarageController::ShowPlayButton() {
  SetActive(playButton, true);
  SetActive(unlockButton, false);
  SetActive(lockObject, false);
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
  if (!SaveSystem::IsVehicleUnlocked(v)) return;
  SaveSystem::SetSelectedVehicle(v);
  if (::pl::Dialogs* dialogs = Dialogs.get()) {
    dialogs->ShowDialog(playDialog);
  } else {
    Log::Error("{}: GarageController has no Dialogs to open the play dialog", gameObject().Path());
  }
}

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

}  // namespace pl
