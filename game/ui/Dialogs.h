// The modal panels of one scene (pause, results, buy, notices) stacked over a shared backdrop,
// the dialogs holder, which fades in with the first dialog and out after the last. Openers hold
// a reference to their own scene's Dialogs (a field named `Dialogs`) and open panels by their
// number in its table; the back key closes the topmost one. Every open and close is a `dialog`
// trace record. Panels are only shown and hidden here, never created or destroyed.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Image;
}

class Dialogs : public Component {
 public:
  Handle<SceneObject> dialogsHolder;  // the backdrop; its Image's colour is faded
  // The dialog table: a panel's position is its dialog number. A slot may be empty.
  std::vector<Handle<SceneObject>> dialogs;
  int dialogsShowing = 0;                        // open dialogs
  std::vector<Handle<SceneObject>> dialogsList;  // the open dialogs, bottom first
  bool enableFadeEffects = true;
  Handle<ui::Image> dialogsHolderImage;  // captured before the first frame
  Color originalColor;                   // the holder's colour as authored
  Color transparentColor;                // originalColor with alpha 0
  bool canFadeIn = false;
  bool canFadeOut = false;
  // Length of a fade in fade steps of 0.01, one step a frame whatever the frame rate: the
  // default fades over 30 frames and ends on the 31st.
  float fadeDuration = 0.3f;
  float timePassed = 0;  // progress of the running fades, shared by fade-in and fade-out
  bool escapeClosesDialogs = true;

  static constexpr float kFadeStep = 0.01f;  // added to timePassed by each running fade, a frame

  static void Describe(Fields<Dialogs>& f);

  // Opens the panel of slot `dialogNumber` on top of the open ones (twice if asked twice).
  void ShowDialog(int dialogNumber);
  // Closes every open dialog, keeping the holder, then opens this one.
  void ShowDialogOnClear(int dialogNumber);
  // Closes the topmost dialog; after the last one the holder fades out. Sets the time scale to 1.
  void CloseLastDialog();
  void CloseLastDialogsDouble();
  // Closes every open dialog; the holder fades out only with closeHolder.
  void CloseAllDialogs(bool closeHolder);
  void ShowDialogsHolder();
  void CloseDialogsHolder();
  void CloseDialogHolderAndDeactivate();
  bool IsShowing() const { return dialogsShowing > 0; }
  // Whether slot `dialog` holds a panel that is active together with all its parents; false
  // for a number outside the table and for an empty slot.
  bool IsDialogShowing(int dialog) const;

  void Start() override;
  void Update() override;

 private:
  SceneObject* Slot(int dialogNumber) const;
  void Open(int dialogNumber);
  void Close(size_t entry);
  void StartFadeOut();
  // A dialog opened while the holder fades out must not vanish with it.
  void CancelFadeOut();
  void SetHolderColor(const Color& c);

  std::vector<int> _openNumbers;  // the dialog number of each entry of dialogsList
};

}  // namespace pl
