// The steering option drop-down of the settings panel: it shows the saved option (0 on-screen
// buttons, 1 tilt, 2 on-screen steering wheel; the drop-down lists them in that order) and
// saves every choice. The vehicle placement applies the saved option to VehicleInputSettings.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

template <typename T>
class Fields;
namespace ui {
class Dropdown;
}

class SettingsSteering : public Component {
 public:
  Handle<ui::Dropdown> dropdown;  // the drop-down on this object, taken before the first frame

  // The drop-down's value-changed handler: saves `target`'s value as the steering option.
  void myDropdownValueChangedHandler(ui::Dropdown& target);
  // Removes every listener added to the drop-down's value-changed notification (for a button).
  void Destroy();

  static void Describe(Fields<SettingsSteering>& f);
  void Start() override;
};

}  // namespace pl
