// The level list's controller in the "Missions" scene, reached through instance(): it holds
// the scene's tables that the level labels read (the full reward of each level) and the
// garage-style vehicle prices of the list's buy dialogs.
#pragma once

#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class Dialogs;

class Levels : public Component {
 public:
  Handle<::pl::Dialogs> Dialogs;   // the list's dialog stack, for the buy dialogs
  std::vector<int> levelReward;    // coins: the full reward of each level, by level index
  std::vector<int> vehiclePrices;  // coins, by vehicle index
  int currentCar = -1;             // vehicle whose buy dialog was opened last

  static void Describe(Fields<Levels>& f);

  // The registered controller of the current scene, or nullptr.
  static Levels* instance() { return _instance.get(); }

  void Awake() override;

 private:
  static inline Handle<Levels> _instance;
};

}  // namespace pl
