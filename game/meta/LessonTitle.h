// A lesson card's title: before its first frame it writes the title of its lesson from the
// career's lesson list, the lesson being the number in the name of `parentLevel` (the card's
// button, "12" for the twelfth lesson). A card beyond the list keeps its authored text.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class LessonTitle : public Component {
 public:
  Handle<SceneObject> parentLevel;  // object whose name gives the lesson number
  int index = -1;                   // level index

  static void Describe(Fields<LessonTitle>& f);

  void Start() override;
};

}  // namespace pl
