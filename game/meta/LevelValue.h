// A level button's reward label: before its first frame it shows what the level still pays
// (its full reward from the list's table less the best points stored for it), or "MAX" when
// nothing is left. The level number (one-based) is the first number in the object's name,
// "Reward 3". A failure (no table entry, an unreadable store) leaves the label as authored.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

class LevelValue : public Component {
 public:
  int index = 0;  // one-based level number, from the object's name

  static void Describe(Fields<LevelValue>& f);

  void SetValue();

  void Start() override;
};

}  // namespace pl
