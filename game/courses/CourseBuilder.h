// Turns a course file (content/courses/NAME.json, docs/content.md) into the level object of the
// "Game" scene: roads from pieces joined end to end, the start marker, the checkpoints in
// driving order, the bay, the rule areas with their texts, the scenery. The result is an object
// description in the scene format, with the same objects and components a hand-made level has;
// the scene loader builds it (LessonLevels at scene load; the validator into a scratch scene).
#pragma once

#include <string>
#include <vector>

#include "engine/scene/DataValue.h"

namespace pl {

class CourseBuilder {
 public:
  CourseBuilder() = delete;

  // The level object named `levelName`; a ContentError names the file and the course path of
  // the first problem ("content/courses/Lesson1.json: pieces/2: ...").
  static DataValue Build(const DataValue& course, const std::string& file,
                         const std::string& levelName);
  // Every problem of a course, one line each, for the validator; empty when it builds.
  static std::vector<std::string> Check(const DataValue& course, const std::string& file);
  // Reads courses/NAME.json from the content folders and builds it.
  static DataValue BuildNamed(const std::string& courseName, const std::string& levelName);
  // The file a course name reads (empty when there is none).
  static std::string FileOf(const std::string& courseName);
};

}  // namespace pl
