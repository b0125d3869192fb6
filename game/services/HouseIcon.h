// A house icon: a button showing the icon of another of our games, downloaded from the
// promotion server; a click opens that icon's link. The first icon picture that arrives in an
// app run is kept and shown by every house icon that starts afterwards, without a download.
// A failed download hides the whole button.
#pragma once

#include <string>

#include "engine/net/DownloadedSprite.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"

namespace pl {

class HouseIcon : public Component {
 public:
  int indexNumber = 1;       // which icon of the server's set
  std::string gameName;      // the picture name, set before the first frame
  Handle<SceneObject> icon;  // the button's first child, which shows the picture
  // An icon picture has been downloaded in this app run; `sprite` is that picture, one for all
  // house icons.
  static inline bool isReady = false;
  static inline DownloadedSprite sprite;

  static void Describe(Fields<HouseIcon>& f) {
    f.Field("indexNumber", &HouseIcon::indexNumber);
    f.Method("Click", &HouseIcon::Click);
  }

  void ShowIcon();
  void Click();

  void Start() override;

  // Back to a fresh app start (tests).
  static void ResetForTests();

 private:
  Routine Download();
};

}  // namespace pl
