// Puts the career's levels into the "Game" scene: for each lesson of the lesson list that can
// be played, builds its course (content/courses/NAME.json; a level template of that name works
// too) as an inactive child named "Lesson N" and hands it to the LevelsController on the same
// object, in list order, before that controller chooses the level to run. A career run builds
// only the selected lesson and leaves the other slots empty.
#pragma once

#include "engine/scene/Component.h"
#include "game/level/LevelsController.h"

namespace pl {

template <typename T>
class Fields;

class LessonLevels : public Component {
 public:
  // Ahead of the LevelsController that picks from the levels built here.
  static constexpr int kExecutionOrder = LevelsController::kExecutionOrder - 10;

  static void Describe(Fields<LessonLevels>& f);
  void Awake() override;
};

}  // namespace pl
