/*
 * The three page methods take no arguments, so that buttons can bind them by name, and all lead to
 * Show. Show sets every page and tab on each call, so the panel keeps no record of the current
 * page and no earlier page has to be closed first.
 */
#include "game/meta/SettingsPanel.h"

#include <utility>

#include "engine/input/InputBindings.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/controls/ControlBindings.h"

namespace pl {

PL_COMPONENT(SettingsPanel)

void SettingsPanel::Describe(Fields<SettingsPanel>& f) {
  f.Field("generalPage", &SettingsPanel::generalPage);
  f.Field("controlsPage", &SettingsPanel::controlsPage);
  f.Field("picturePage", &SettingsPanel::picturePage);
  f.Field("generalTab", &SettingsPanel::generalTab);
  f.Field("controlsTab", &SettingsPanel::controlsTab);
  f.Field("pictureTab", &SettingsPanel::pictureTab);
  f.Field("tabColor", &SettingsPanel::tabColor);
  f.Field("selectedTabColor", &SettingsPanel::selectedTabColor);
  f.Method("ShowGeneral", &SettingsPanel::ShowGeneral);
  f.Method("ShowControls", &SettingsPanel::ShowControls);
  f.Method("ShowPicture", &SettingsPanel::ShowPicture);
  f.Method("RestoreDefaults", &SettingsPanel::RestoreDefaults);
}

void SettingsPanel::Awake() {
  // A count above zero means that actions are already installed, and they are then left as they
  // are.
  if (InputBindings::Count() == 0) ControlBindings::Install();
}

void SettingsPanel::OnEnable() {
  // Runs at every enable, so a panel closed on the picture page opens on the general page again.
  ShowGeneral();
}

void SettingsPanel::ShowGeneral() {
  Show(Page::General);
}

void SettingsPanel::ShowControls() {
  Show(Page::Controls);
}

void SettingsPanel::ShowPicture() {
  Show(Page::Picture);
}

void SettingsPanel::Show(Page shown) {
  // The order must match the Page enum, because the loop compares the enum's number with the
  // position here: Page::Controls is 1 and selects the second pair. A new page needs an entry in
  // both and a higher loop limit.
  const std::pair<Handle<SceneObject>*, Handle<ui::Image>*> pages[] = {
      {&generalPage, &generalTab}, {&controlsPage, &controlsTab}, {&picturePage, &pictureTab}};
  for (int i = 0; i < 3; ++i) {
    const bool on = static_cast<int>(shown) == i;
    // Page and tab are tested separately, so a panel with one of them unset still switches the
    // rest.
    if (SceneObject* page = pages[i].first->get()) page->SetActive(on);
    if (ui::Image* tab = pages[i].second->get()) tab->color = on ? selectedTabColor : tabColor;
  }
}

void SettingsPanel::RestoreDefaults() {
  ControlBindings::RestoreDefaults();
}

}  // namespace pl
