// The garage's licence-plate entry: an input field that starts with the stored plate name and,
// when an edit ends, stores the text exactly as typed (the field's own settings limit it) and
// raises "RefreshPlate" so every shown plate redraws.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class InputField;
}

class LicensePlateName : public Component {
 public:
  // Stores the control's text as the plate name, shows the stored name in it again, raises
  // "RefreshPlate". Runs at the end of each edit of the input field on this object.
  void LockInput(ui::InputField& input);

  void Start() override;

 private:
  Handle<ui::InputField> _inputField;  // taken before the first frame
};

}  // namespace pl
