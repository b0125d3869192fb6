// The level's target time on the result dialog: the run state's targetTime as "mm:ss:cc",
// written each time the label is enabled.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Text;
}

class UI_TargetTime : public Component {
 public:
  void Refresh();

  void Awake() override;
  void OnEnable() override;

 private:
  Handle<ui::Text> _text;
};

}  // namespace pl
