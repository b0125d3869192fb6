#include "game/meta/SettingsPanel.h"

#include "engine/input/InputBindings.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/controls/ControlBindings.h"

namespace pl {

PL_COMPONENT(SettingsPanel)

void SettingsPanel::Describe(Fields<SettingsPanel>& f) {
  f.Field("generalPage", &SettingsPanel::generalPage);
  f.Field("controlsPage", &SettingsPanel::controlsPage);
  f.Field("generalTab", &SettingsPanel::generalTab);
  f.Field("controlsTab", &SettingsPanel::controlsTab);
  f.Field("tabColor", &SettingsPanel::tabColor);
  f.Field("selectedTabColor", &SettingsPanel::selectedTabColor);
  f.Method("ShowGeneral", &SettingsPanel::ShowGeneral);
  f.Method("ShowControls", &SettingsPanel::ShowControls);
  f.Method("RestoreDefaults", &SettingsPanel::RestoreDefaults);
}

void SettingsPanel::Awake() {
  if (InputBindings::Count() == 0) ControlBindings::Install();
}

void SettingsPanel::OnEnable() {
  ShowGeneral();
}

void SettingsPanel::ShowGeneral() {
  Show(true);
}

void SettingsPanel::ShowControls() {
  Show(false);
}

void SettingsPanel::Show(bool general) {
  if (SceneObject* page = generalPage.get()) page->SetActive(general);
  if (SceneObject* page = controlsPage.get()) page->SetActive(!general);
  if (ui::Image* tab = generalTab.get()) tab->color = general ? selectedTabColor : tabColor;
  if (ui::Image* tab = controlsTab.get()) tab->color = general ? tabColor : selectedTabColor;
}

void SettingsPanel::RestoreDefaults() {
  ControlBindings::RestoreDefaults();
}

}  // namespace pl
