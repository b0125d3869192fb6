// The completed-lessons count of one vehicle block on the level list ("3" of five): the vehicle
// number is the first number in the object's name ("Passed 2" counts level indices 10 to 14).
// Read once, before the first frame.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Text;
}

class TotalPassedLevels : public Component {
 public:
  // Levels per vehicle block.
  static constexpr int kBlock = 5;

  int index = 0;           // vehicle number, from the object's name
  int unlockedLevels = 0;  // completed levels of the block
  Handle<ui::Text> text;   // the text element on this object, taken before the first frame
  int i = 0;               // the count's working values
  int end = 0;

  static void Describe(Fields<TotalPassedLevels>& f);

  void GetUnlockedLevels(int vehicle);

  void Start() override;
};

}  // namespace pl
