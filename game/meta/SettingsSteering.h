// The steering option on the settings panel: a drop-down listing the three input modes in the
// order of their stored values (buttons, tilt, steering wheel). Before its first frame it shows
// the stored choice; every change the player makes is stored at once, and the next vehicle
// placement applies it.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Dropdown;
}

class SettingsSteering : public Component {
 public:
  Handle<ui::Dropdown> dropdown;  // the drop-down on this object, taken before the first frame

  static void Describe(Fields<SettingsSteering>& f);

  void myDropdownValueChangedHandler(const ui::Dropdown& target);
  // Stops listening to the drop-down (a button may call it).
  void Destroy();

  void Start() override;
};

}  // namespace pl
