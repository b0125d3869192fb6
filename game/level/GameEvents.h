// The referee of the driving scene: turns the events of a run into its outcome. A crash, or in
// career mode penalties down to the threshold, opens the pre-crash dialog (rewind or give up);
// a confirmed parking opens the completed dialog; the time limit or giving up opens the failed
// dialog, which costs 100 coins in career mode. It runs pause and resume (also when the game
// loses the focus mid-run) and the result dialogs' buttons, which the scene binds by name.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class Dialogs;

class GameEvents : public Component {
 public:
  // Dialog numbers of the driving scene's table.
  static constexpr int kPreCrashDialog = 2;
  static constexpr int kFailedDialog = 3;
  static constexpr int kCompletedDialog = 4;
  static constexpr int kPauseDialog = 6;
  static constexpr int kFailureCost = 100;  // coins a career failure costs

  Handle<::pl::Dialogs> Dialogs;         // the driving scene's dialog stack
  Handle<SceneObject> doubleCashButton;  // on the completed dialog
  bool paused = false;                   // paused by the pause button (or a focus loss)
  int negativePointsThreshold = -200;    // penalty sum at which a career run fails
  bool failedDueToNegative = false;      // the run was stopped by the penalty sum

  static void Describe(Fields<GameEvents>& f);

  // Button operations.
  void PauseGame();
  void ResumeGame();
  void ClickClosePrecrash();
  void ClickRewindTime();
  void ClickRestart();
  void ClickGarage();
  void ClickLevels();
  void ClickDoubleCash();
  void ClickNextLevel();

  // Event handlers.
  void ShowPreCrash();
  void ShowCompleted();
  void StopGame();
  void ResetVars();
  // "StopRewind": the attempt's points start again from 0, and the displays are told.
  void EndRewind();

  void ShowFailed();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  // Time outside the game would count on the level's wall-clock timer: a run left without a
  // dialog open is paused, as the pause button would.
  void PauseOnFocusLost();
  void ShowDialog(int number);
  void LeaveTo(const char* sceneName);

  int _focusListener = 0;
  // From the crash until the rewind hands the car back or the player gives up: resuming
  // from a pause must not release the crashed car.
  bool _crashed = false;
};

}  // namespace pl
