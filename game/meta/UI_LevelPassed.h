// The completed dialog's headline, "LEVEL 5 PASSED" for level index 4. Written once, before
// the label's first frame; later changes of the run state are not shown.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

class UI_LevelPassed : public Component {
 public:
  void Start() override;
};

}  // namespace pl
