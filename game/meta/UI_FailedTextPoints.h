// The failed dialog's penalty line (its wording is in the scene): it stays only in career mode,
// where a failure costs coins, and removes its own object in free driving. Acts once, before
// its first frame.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

class UI_FailedTextPoints : public Component {
 public:
  void Start() override;
};

}  // namespace pl
