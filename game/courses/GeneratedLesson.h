// The one generated lesson the "Game" scene builds beside the career's lessons: LessonLevels
// adds it after them as the level index Index(), the prover and the endless and daily lessons
// put it here before the scene loads, and the settlement reads it to pay it as a lesson
// without marking a career level completed.
#pragma once

#include <optional>
#include <string>

#include "engine/scene/DataValue.h"

namespace pl {

struct GeneratedCourse {
  DataValue course;
  std::string file;      // names it in error messages ("generated/seed 12 vehicle 0 ...")
  std::string dailyKey;  // the store key of its best stars when it is a daily lesson, else empty
};

class GeneratedLesson {
 public:
  GeneratedLesson() = delete;

  static void Set(GeneratedCourse lesson);
  static void Clear();
  static const std::optional<GeneratedCourse>& Current();
  // The level index it has in the "Game" scene: right after the career's playable lessons.
  static int Index();
  // Whether the run in `level` is the generated lesson.
  static bool IsGenerated(int level) { return Current().has_value() && level == Index(); }
};

}  // namespace pl
