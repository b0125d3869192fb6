// The three star images of a level button: before its first frame it shows as many of them as
// the best stars stored for the level that the button's name stands for. Read once; the list
// is opened afresh after every run.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class LevelStars : public Component {
 public:
  Handle<SceneObject> parentLevel;  // the level button, whose name gives the level
  Handle<SceneObject> star1;
  Handle<SceneObject> star2;
  Handle<SceneObject> star3;
  int stars = 0;   // the stored stars read
  int index = -1;  // level index

  static void Describe(Fields<LevelStars>& f);

  void HideStars();

  void Start() override;
};

}  // namespace pl
