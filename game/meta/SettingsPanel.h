// The settings panel shared by the garage's settings dialog and the driving scene's pause
// dialog: three pages, the general settings, the key list and the picture quality, switched by
// three tabs. It opens on the general page. The key list's "RESTORE DEFAULTS" button calls
// RestoreDefaults. Before the first frame it makes sure the input actions are installed, so the key
// list has something to show in a scene started on its own.
#pragma once

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Image;
}

class SettingsPanel : public Component {
 public:
  Handle<SceneObject> generalPage;
  Handle<SceneObject> controlsPage;
  Handle<SceneObject> picturePage;
  Handle<ui::Image> generalTab;
  Handle<ui::Image> controlsTab;
  Handle<ui::Image> pictureTab;
  Color tabColor = Color::White();
  Color selectedTabColor = Color::White();

  static void Describe(Fields<SettingsPanel>& f);

  void ShowGeneral();
  void ShowControls();
  void ShowPicture();
  // Every action back on its default keys and buttons, and the store cleared of the player's.
  void RestoreDefaults();

  void Awake() override;
  void OnEnable() override;

 private:
  enum class Page { General, Controls, Picture };
  void Show(Page page);
};

}  // namespace pl
