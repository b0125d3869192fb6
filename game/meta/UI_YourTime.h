// The player's time on the completed dialog: the run state's yourTime (kept current by the
// level timer) as "mm:ss:cc", written each time the label is enabled.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Text;
}

class UI_YourTime : public Component {
 public:
  void Refresh();

  void Awake() override;
  void OnEnable() override;

 private:
  Handle<ui::Text> _text;
};

}  // namespace pl
