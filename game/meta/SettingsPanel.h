// The settings panel shared by the garage's settings dialog and the driving scene's pause
// dialog: two pages, the general settings and the key list, switched by two tabs. It opens on
// the general page. The key list's "RESTORE DEFAULTS" button calls RestoreDefaults. Before the
// first frame it makes sure the input actions are installed, so the key list has something to
// show in a scene started on its own.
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
  Handle<ui::Image> generalTab;
  Handle<ui::Image> controlsTab;
  Color tabColor = Color::White();
  Color selectedTabColor = Color::White();

  static void Describe(Fields<SettingsPanel>& f);

  void ShowGeneral();
  void ShowControls();
  // Every action back on its default keys and buttons, and the store cleared of the player's.
  void RestoreDefaults();

  void Awake() override;
  void OnEnable() override;

 private:
  void Show(bool general);
};

}  // namespace pl
