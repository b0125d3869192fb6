// `parkline --validate`: checks every scene, template and course of a content folder without
// running any of it, and lists each problem on one line naming the file and the object path.
// Beyond what loading checks (unknown fields, bad values, values out of their range) it finds
// what otherwise shows only while playing, or never: a level without "StartPosition", a bad
// target time, checkpoint names and numbering, a wait point with a passage trigger, a bay the
// route does not reach, parking zones without size, a level button with no lesson, a
// speed-limit sign under 10, a route through a building.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/DataValue.h"

namespace pl {

class ContentValidator {
 public:
  ContentValidator() = delete;

  // The problems of the content folder `root` (searched alone), in file order.
  static std::vector<std::string> Run(const std::string& root);
  // The problems of one course that is not in the content folder (a generated one), as Run
  // finds them for a course file; `file` names it in the lines.
  static std::vector<std::string> CheckCourse(const DataValue& course, const std::string& file);
};

}  // namespace pl
