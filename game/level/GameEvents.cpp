/*
 * Ties the run's events and the dialog buttons together: crash, failure, pause, rewind, completion
 * and leaving the scene. The flow rests on three flags: paused, _crashed (a crash awaits rewind or
 * giving up) and failedDueToNegative (the penalty limit was hit), plus the shared counters in
 * StaticHelper. Events open dialogs, button methods change the flags and raise further events, and
 * some of those come back to this same component, so the order of flag and trigger matters.
 */
#include "game/level/GameEvents.h"

#include "engine/audio/AudioListener.h"
#include "engine/log/Log.h"
#include "engine/net/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/services/AdsSystemController.h"
#include "game/services/FreeCoinsVideo.h"
#include "game/ui/Dialogs.h"
#include "game/ui/LoadingScreen.h"

namespace pl {

PL_COMPONENT(GameEvents)

void GameEvents::Describe(Fields<GameEvents>& f) {
  f.Field("Dialogs", &GameEvents::Dialogs);
  f.Field("doubleCashButton", &GameEvents::doubleCashButton);
  f.Field("negativePointsThreshold", &GameEvents::negativePointsThreshold);
  f.Method("PauseGame", &GameEvents::PauseGame);
  f.Method("ResumeGame", &GameEvents::ResumeGame);
  f.Method("ClickClosePrecrash", &GameEvents::ClickClosePrecrash);
  f.Method("ClickRewindTime", &GameEvents::ClickRewindTime);
  f.Method("ClickRestart", &GameEvents::ClickRestart);
  f.Method("ClickGarage", &GameEvents::ClickGarage);
  f.Method("ClickLevels", &GameEvents::ClickLevels);
  f.Method("ClickDoubleCash", &GameEvents::ClickDoubleCash);
  f.Method("ClickNextLevel", &GameEvents::ClickNextLevel);
  f.Listen(Events::RestartByCollision, &GameEvents::ShowPreCrash);
  f.Listen(Events::SuccessfulParking, &GameEvents::ShowCompleted);
  f.Listen(Events::StopGame, &GameEvents::StopGame);
  f.Listen(Events::StopRewind, &GameEvents::EndRewind);
}

void GameEvents::OnEnable() {
  _focusListener = Application::AddFocusLostListener([this] { PauseOnFocusLost(); });
}

void GameEvents::OnDisable() {
  // The registered callback captures this, so it must not outlive the component's enabled time.
  Application::RemoveFocusLostListener(_focusListener);
  _focusListener = 0;
}

void GameEvents::Start() {
  ResetVars();
}

void GameEvents::ResetVars() {
  AudioListener::SetGlobalVolume(1);
  // minusPointsWon stays: penalties before a crash still count towards the threshold.
  if (StaticHelper* run = StaticHelper::instance()) {
    run->isRewind = false;
    run->numberOfInfractions = 0;
    run->pointsWon = 0;
    run->starsAwarded = 0;
  }
}

// A finished rewind is what clears a crash without failing the run; until then ResumeGame will not
// let the car go.
void GameEvents::EndRewind() {
  _crashed = false;
  ResetVars();
  // The tally on the driving screen still shows the points of before the crash otherwise.
  EventManager::Trigger(Events::RefreshCoins);
}

void GameEvents::Update() {
  // Free driving has no penalty limit.
  if (StaticHelper::gameMode <= 0) return;
  StaticHelper* run = StaticHelper::instance();
  if (!run) return;
  // Fails at or below the threshold: with a threshold of -100, -99 drives on and -100 fails. The
  // flag keeps this from firing again every frame while the total stays there.
  if (run->minusPointsWon > negativePointsThreshold || failedDueToNegative) return;
  failedDueToNegative = true;
  EventManager::Trigger(Events::StopCar);
  // Reuses the crash event, so ShowPreCrash offers the same choice as after a collision.
  EventManager::Trigger(Events::RestartByCollision);
}

void GameEvents::ShowDialog(int number) {
  // The qualified name is needed because the field Dialogs hides the class of the same name here.
  if (::pl::Dialogs* d = Dialogs.get()) {
    d->ShowDialog(number);
  } else {
    Log::Error("{}: GameEvents has no Dialogs to open dialog {}", gameObject().Path(), number);
  }
}

void GameEvents::ShowPreCrash() {
  _crashed = true;
  ShowDialog(kPreCrashDialog);
}

void GameEvents::ShowCompleted() {
  ShowDialog(kCompletedDialog);
}

void GameEvents::ShowFailed() {
  // Failing settles the crash, so a later ResumeGame does not bring the pre-crash choice back.
  _crashed = false;
  if (StaticHelper::gameMode > 0) {
    // The run's own points are not paid: the failure replaces them.
    if (StaticHelper* run = StaticHelper::instance()) run->pointsWon = -kFailureCost;
    SaveSystem::Batch batch;
    SaveSystem::AddPoints(-kFailureCost, false);
    // The coin displays show the balance after the charge, not the one before it.
    EventManager::Trigger(Events::RefreshCoins);
  }
  if (::pl::Dialogs* d = Dialogs.get()) {
    d->ShowDialogOnClear(kFailedDialog);
  } else {
    Log::Error("{}: GameEvents has no Dialogs to open dialog {}", gameObject().Path(),
               kFailedDialog);
  }
}

void GameEvents::StopGame() {
  // PauseGame raises StopGame too, and this component listens to it. Without this check a pause
  // would come back here, charge the failure cost and open the failed dialog.
  if (paused) return;
  EventManager::Trigger(Events::StopCar);
  ShowFailed();
}

void GameEvents::PauseGame() {
  // Must be set before StopGame is triggered, because StopGame tells a pause from a real stop by
  // this flag.
  paused = true;
  EventManager::Trigger(Events::StopCar);
  EventManager::Trigger(Events::StopGame);
  ShowDialog(kPauseDialog);
}

void GameEvents::ResumeGame() {
  paused = false;
  if (::pl::Dialogs* d = Dialogs.get()) d->CloseAllDialogs(true);
  if (_crashed) {
    // Only the rewind or giving up ends a crash: back to the choice, or to waiting for the
    // rewind's video, with the car still held.
    const StaticHelper* run = StaticHelper::instance();
    // With isRewind set the video was already asked for, so the choice is not offered a second
    // time.
    if (!run || !run->isRewind) ShowDialog(kPreCrashDialog);
    AudioListener::SetGlobalVolume(1);
    return;
  }
  EventManager::Trigger(Events::ResumeGame);
  AudioListener::SetGlobalVolume(1);
}

void GameEvents::PauseOnFocusLost() {
  if (paused) return;
  // An open dialog, such as the pre-crash choice, is left in place instead of being covered by the
  // pause dialog.
  if (::pl::Dialogs* d = Dialogs.get(); d && d->IsShowing()) return;
  Log::Info("The game lost the focus during the run: pausing");
  PauseGame();
}

void GameEvents::ClickClosePrecrash() {
  ShowFailed();
}

void GameEvents::ClickRewindTime() {
  StaticHelper* run = StaticHelper::instance();
  // Set before the video is requested, so that a resume in the meantime keeps waiting and
  // FinalCheckpoint holds back its parking event.
  if (run) run->isRewind = true;
  if (AdsSystemController* ads = AdsSystemController::instance()) {
    ads->ShowRewardedVideo();
  } else {
    Log::Error("{}: no AdsSystemController in the scene for the rewind video", gameObject().Path());
  }
  // After a penalty failure the total must go back to 0 along with the flag, or the next Update
  // would find it below the threshold and fail the run again. After an ordinary crash the
  // penalties are kept.
  if (failedDueToNegative) {
    failedDueToNegative = false;
    if (run) {
      run->numberOfInfractions = 0;
      run->pointsWon = 0;
      run->minusPointsWon = 0;
    }
    EventManager::Trigger(Events::RefreshCoins);
  }
  if (::pl::Dialogs* d = Dialogs.get()) d->CloseAllDialogs(true);
}

// Shared exit for all the buttons that leave the run; the loading screen goes up first so it
// covers either way of loading.
void GameEvents::LeaveTo(const char* sceneName) {
  if (LoadingScreen* loading = LoadingScreen::instance()) loading->Show();
  if (AdsSystemController* ads = AdsSystemController::instance()) {
    ads->LoadScene(sceneName, false);
    return;
  }
  // Without the advert-gated loader the player would be stuck on the result dialog.
  Log::Error("No AdsSystemController in the scene: loading \"{}\" directly", sceneName);
  SceneManager::LoadScene(sceneName);
}

void GameEvents::ClickRestart() {
  LeaveTo("Game");
}

void GameEvents::ClickGarage() {
  LeaveTo("Garage");
}

void GameEvents::ClickLevels() {
  LeaveTo("Missions");
}

void GameEvents::ClickNextLevel() {
  const int selected = SaveSystem::GetSelectedLevel();
  const StaticHelper* run = StaticHelper::instance();
  // Without the run data the count is 0, and the button falls back to the level list.
  const int totalLevels = run ? run->totalLevels : 0;
  const char* scene = "Missions";
  // Level numbers are zero-based: with 10 levels, 8 can lead on to 9, while 9 is the last and goes
  // to "Missions". A next level that is still locked goes there too.
  if (selected + 1 < totalLevels && SaveSystem::IsLevelUnlocked(selected + 1)) {
    SaveSystem::SetSelectedLevel(selected + 1);
    scene = "Game";
  }
  LeaveTo(scene);
}

void GameEvents::ClickDoubleCash() {
  if (FreeCoinsVideo* video = FreeCoinsVideo::instance()) {
    // The request is filled in before the video is shown, including how many points it is worth.
    video->isRewardedClicked = true;
    video->isVehicleUnlock = false;
    const StaticHelper* run = StaticHelper::instance();
    video->freeCoinsPoints = run ? run->pointsToDouble : 0;
    video->ShowRewardedVideo();
  } else {
    Log::Error("{}: no FreeCoinsVideo in the scene for the double-cash video", gameObject().Path());
  }
  // Hidden after the first click, even if no video could be shown, so the reward cannot be asked
  // for twice from this dialog.
  if (SceneObject* button = doubleCashButton.get()) button->SetActive(false);
}

}  // namespace pl
