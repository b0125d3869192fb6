/*
 * Open dialogs form a stack held in two parallel vectors, dialogsList and _openNumbers, with
 * dialogsShowing as their count. Open adds to all three, while Close only hides a panel and lowers
 * the count, leaving its callers to remove the entries. The backdrop has its own state: show and
 * close requests set canFadeIn or canFadeOut, and Update moves the colour along and hides the
 * holder when a fade-out ends. Opening a dialog cancels a pending fade-out, so the new panel keeps
 * its backdrop.
 */
#include "game/ui/Dialogs.h"

#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"

namespace pl {

PL_COMPONENT(Dialogs)

namespace {

Color LerpColor(const Color& from, const Color& to, float t) {
  return {math::Lerp(from.r, to.r, t), math::Lerp(from.g, to.g, t), math::Lerp(from.b, to.b, t),
          math::Lerp(from.a, to.a, t)};
}

}  // namespace

void Dialogs::Describe(Fields<Dialogs>& f) {
  // Set up before any other component's first frame, so a dialog opened from another Start
  // is not hidden again by this one's.
  f.ExecutionOrder(-100);
  f.Field("dialogsHolder", &Dialogs::dialogsHolder);
  f.Field("dialogs", &Dialogs::dialogs);
  f.Field("enableFadeEffects", &Dialogs::enableFadeEffects);
  f.Field("fadeDuration", &Dialogs::fadeDuration);
  f.Field("escapeClosesDialogs", &Dialogs::escapeClosesDialogs);
  f.Method("CloseLastDialog", &Dialogs::CloseLastDialog);
  f.Method("CloseLastDialogsDouble", &Dialogs::CloseLastDialogsDouble);
  f.Method("ShowDialogsHolder", &Dialogs::ShowDialogsHolder);
  f.Method("CloseDialogsHolder", &Dialogs::CloseDialogsHolder);
  f.Method("CloseDialogHolderAndDeactivate", &Dialogs::CloseDialogHolderAndDeactivate);
}

void Dialogs::Start() {
  // Panels are hidden before the holder is looked up, so this happens even in a scene without a
  // backdrop.
  for (const Handle<SceneObject>& panel : dialogs) {
    if (SceneObject* p = panel.get()) p->SetActive(false);
  }
  SceneObject* holder = dialogsHolder.get();
  if (!holder) {
    Log::Warning("{}: Dialogs has no dialogsHolder; dialogs open without a backdrop",
                 gameObject().Path());
    return;
  }
  if (ui::Image* image = holder->GetComponent<ui::Image>()) {
    dialogsHolderImage.Reset(image);
    originalColor = image->color;
  } else {
    Log::Warning("{}: the dialogs holder has no Image; it is shown without fades", holder->Path());
  }
  // Only alpha differs from the authored colour, so a fade changes the opacity and not the tint.
  transparentColor = {originalColor.r, originalColor.g, originalColor.b, 0};
  holder->SetActive(false);
}

SceneObject* Dialogs::Slot(int dialogNumber) const {
  // A number outside the table and an empty slot both give nullptr; a caller that must tell them
  // apart checks the range again, as Open does.
  if (dialogNumber < 0 || static_cast<size_t>(dialogNumber) >= dialogs.size()) return nullptr;
  return dialogs[static_cast<size_t>(dialogNumber)].get();
}

void Dialogs::Open(int dialogNumber) {
  SceneObject* panel = Slot(dialogNumber);
  if (!panel) {
    // An empty slot is ignored quietly; only a number outside the table is logged as an error.
    if (dialogNumber < 0 || static_cast<size_t>(dialogNumber) >= dialogs.size()) {
      Log::Error("{}: dialog {} is outside the dialog table (0 to {})", gameObject().Path(),
                 dialogNumber, static_cast<int>(dialogs.size()) - 1);
    }
    return;
  }
  dialogsList.emplace_back(panel);
  _openNumbers.push_back(dialogNumber);
  panel->SetActive(true);
  dialogsShowing++;
  CancelFadeOut();
  Trace::Write("dialog", {{"op", "open"}, {"number", dialogNumber}});
}

// The entry stays in both vectors, which lets CloseAllDialogs walk them by index. A panel that no
// longer exists still lowers the count and is traced.
void Dialogs::Close(size_t entry) {
  const int number = _openNumbers[entry];
  if (SceneObject* panel = dialogsList[entry].get()) panel->SetActive(false);
  dialogsShowing--;
  Trace::Write("dialog", {{"op", "close"}, {"number", number}});
}

void Dialogs::ShowDialog(int dialogNumber) {
  // The count has to be tested before Open raises it, or the first dialog would appear without its
  // backdrop.
  if (dialogsShowing == 0) ShowDialogsHolder();
  Open(dialogNumber);
}

void Dialogs::ShowDialogOnClear(int dialogNumber) {
  // Passing false starts no fade-out, so a holder that is already visible stays up for the new
  // dialog.
  CloseAllDialogs(false);
  ShowDialogsHolder();
  Open(dialogNumber);
}

void Dialogs::CloseLastDialog() {
  if (dialogsShowing >= 1 && !dialogsList.empty()) {
    const size_t top = dialogsList.size() - 1;
    Close(top);
    dialogsList.pop_back();
    _openNumbers.pop_back();
  }
  // This is also reached with nothing open, and then it only asks for the fade-out.
  if (dialogsShowing <= 0) {
    dialogsShowing = 0;
    StartFadeOut();
  }
  Time::SetTimeScale(1);
}

// With a single dialog open, the second call finds the list empty and just repeats the fade-out
// request.
void Dialogs::CloseLastDialogsDouble() {
  CloseLastDialog();
  CloseLastDialog();
}

void Dialogs::CloseAllDialogs(bool closeHolder) {
  for (size_t i = 0; i < dialogsList.size(); ++i) Close(i);
  if (closeHolder) StartFadeOut();
  dialogsList.clear();
  _openNumbers.clear();
  dialogsShowing = 0;
}

void Dialogs::ShowDialogsHolder() {
  SceneObject* holder = dialogsHolder.get();
  if (!holder) return;
  if (holder->activeSelf()) {
    CancelFadeOut();
    return;
  }
  // A fade-out left running on the hidden holder (a close with nothing open) must not cut
  // this fade-in short or hide the holder again.
  canFadeOut = false;
  if (enableFadeEffects) {
    timePassed = 0;
    // The holder turns transparent before it is activated below, so it does not flash at full
    // colour ahead of the fade.
    SetHolderColor(transparentColor);
    canFadeIn = true;
  } else {
    // Without fades the backdrop appears as authored instead of staying invisible.
    SetHolderColor(originalColor);
  }
  holder->SetActive(true);
}

void Dialogs::CloseDialogsHolder() {
  StartFadeOut();
}

void Dialogs::CloseDialogHolderAndDeactivate() {
  if (SceneObject* holder = dialogsHolder.get()) holder->SetActive(false);
}

void Dialogs::StartFadeOut() {
  if (!enableFadeEffects) {
    // Without fades nothing would ever finish a fade-out, so the backdrop goes at once.
    canFadeOut = false;
    CloseDialogHolderAndDeactivate();
    return;
  }
  canFadeOut = true;
}

void Dialogs::CancelFadeOut() {
  if (!canFadeOut) return;
  canFadeOut = false;
  // A fade-in still running finishes the holder's colour itself.
  if (canFadeIn) return;
  // Progress goes back to 0 so that the next fade starts from its beginning and not from where
  // this one was cut off.
  timePassed = 0;
  SetHolderColor(originalColor);
}

void Dialogs::SetHolderColor(const Color& c) {
  if (ui::Image* image = dialogsHolderImage.get()) image->color = c;
}

bool Dialogs::IsDialogShowing(int dialog) const {
  const SceneObject* panel = Slot(dialog);
  return panel && panel->activeInHierarchy();
}

void Dialogs::Update() {
  // While the settings wait for a key to bind, the back key only gives up waiting.
  if (escapeClosesDialogs && dialogsShowing >= 1 && Input::BackPressed() &&
      !InputBindings::suspended())
    CloseLastDialog();
  if (!enableFadeEffects) return;
  if (canFadeIn) {
    timePassed += kFadeStep;
    if (timePassed <= fadeDuration) {
      // With the default 0.3, the fifteenth step brings timePassed to 0.15, which is half the
      // authored alpha. The test above keeps the ratio at or below 1.
      SetHolderColor(LerpColor(transparentColor, originalColor, timePassed / fadeDuration));
    } else {
      canFadeIn = false;
      timePassed = 0;
    }
  }
  if (canFadeOut) {
    timePassed += kFadeStep;
    if (timePassed <= fadeDuration) {
      SetHolderColor(LerpColor(originalColor, transparentColor, timePassed / fadeDuration));
    } else {
      // The hidden holder keeps its faded colour; ShowDialogsHolder sets the colour again before
      // the next showing.
      CloseDialogHolderAndDeactivate();
      canFadeOut = false;
      timePassed = 0;
    }
  }
}

}  // namespace pl
