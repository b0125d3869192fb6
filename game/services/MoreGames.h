// The more-games button: a click opens the promotion server's more-games link. It wires its
// own button before the first frame.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

class MoreGames : public Component {
 public:
  static void Describe(Fields<MoreGames>& f) { f.Method("Click", &MoreGames::Click); }

  void Click();
  void Start() override;
};

}  // namespace pl
