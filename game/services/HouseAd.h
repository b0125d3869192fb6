// The house advert: a landscape picture of another of our games, downloaded once per app run
// by the first HouseAd to start and shown as dialog 6 of its scene, at most the remote settings'
// show limit times per run. An advert marked `isExitAd` is also the exit prompt: the exit
// button (the back key in the garage, through ExitPrompt) shows it, and its EXIT button quits.
// A click on the picture opens the advert's link on the promotion server.
#pragma once

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"

namespace pl {

class Dialogs;

class HouseAd : public Component {
 public:
  static constexpr int kDialogNumber = 6;

  Handle<::pl::Dialogs> Dialogs;  // the scene's dialog stack that shows the advert
  std::string gameName;           // the picture name, set when the download starts
  Handle<SceneObject> image;      // the advert picture, with an Image and a Button
  bool showAd = false;            // show the advert in this scene as soon as possible
  bool isExitAd = false;          // this advert is the exit prompt
  // The advert picture has been downloaded in this app run.
  static inline bool isReady = false;

  static void Describe(Fields<HouseAd>& f);

  void StartDownload();
  // Shows the advert when house adverts are on, the show limit is not reached and the picture
  // is here. `forceShow` is not consulted.
  void ShowAd(bool forceShow = false);
  void Click();
  // The exit button: shows the advert as the exit prompt; when there is nothing to show (no
  // picture, house adverts off or the show limit reached) it runs CloseAd, so the exit button
  // always does something.
  void ClickExit();
  // Quits the app for the exit advert; otherwise closes every dialog.
  void CloseAd();

  void Start() override;

  // Back to a fresh app start (tests).
  static void ResetForTests();

 private:
  bool TryShow();
  void ShowAdBound() { ShowAd(false); }
  Routine Download();
  ::pl::Dialogs& Stack() const;
};

}  // namespace pl
