// One button of the level list. Its object's name is the level number shown ("3" is level
// index 2). An unlocked level shows the playable face and starts a career run of that level
// when pressed; a locked one, or one whose lesson in the lesson list has no course yet, shows
// the locked face and ignores presses. Redraws on "RefreshUI", heard while enabled.
#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

class LevelButton : public Component {
 public:
  // A face is a sprite tinted by a colour.
  std::string unlockedSprite = "RoundedRect";
  std::string lockedSprite = "RoundedRect";
  Color unlockedColor = Color::White();
  Color lockedColor{0.55f, 0.58f, 0.62f, 1};
  std::string playText = "LEVEL  ";    // caption prefix of a playable level
  std::string unlockText = "LEVEL  ";  // caption prefix of a locked level
  Handle<SceneObject> lockIcon;        // optional badge shown while the level is locked
  int index = -1;                      // level index, from the object's name
  Handle<ui::Button> button;           // these three are taken before the first frame
  Handle<ui::Text> buttonText;
  Handle<ui::Image> buttonImage;

  static void Describe(Fields<LevelButton>& f);

  // The level index an object name stands for: the name as a whole number, minus 1; -1 when
  // the name is not a whole number.
  static int IndexFromName(std::string_view name);

  void Refresh();
  // Starts the level when it is unlocked.
  void Click();

  void Start() override;

 private:
  // Unlocked in the store and built in the lesson list.
  bool Playable() const;
};

}  // namespace pl
