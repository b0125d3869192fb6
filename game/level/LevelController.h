// One level of the driving scene: its target time and points, and the start marker (the
// direct child "StartPosition") where the vehicle and the follow camera are placed. In career
// mode the selected level answers "LevelsInitialized" by setting the run up and raising
// "LevelSetup"; in free driving it does nothing.
#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace pl {

template <typename T>
class Fields;

class LevelController : public Component {
 public:
  int points = 0;    // the level's points value
  std::string time;  // target time, "[-][d.]hh:mm[:ss[.fffffff]]" or whole days

  void SetupLevel();

  static void Describe(Fields<LevelController>& f);
};

}  // namespace pl
