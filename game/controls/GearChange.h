// Watches the driving screen's gear lever and turns its position into the camera events:
// crossing into reverse (lever value 0.75 and above) raises "SwitchFrontCamera", crossing back
// raises "SwitchBackCamera", once per crossing; the camera manager follows them. It does not
// change the vehicle's gear (GearLever does). Sits beside the lever's Scrollbar.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/UiEvent.h"

namespace pl {

template <typename T>
class Fields;
namespace ui {
class Scrollbar;
}

class GearChange : public Component {
 public:
  static constexpr float kReverseFrom = 0.75f;  // lever value (0..1) of the upper side

  Handle<ui::Scrollbar> scroll;  // the lever on this object, taken before the first frame
  // The camera event raised last was "SwitchBackCamera" (true at start, nothing raised).
  bool backCamera = true;

  // Runs on every change of the lever's value.
  void ValueChangeCheck();

  static void Describe(Fields<GearChange>& f);
  void Start() override;
  void OnDestroy() override;

 private:
  ui::ListenerId _listener = 0;
};

}  // namespace pl
