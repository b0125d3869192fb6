// A card of the Missions screen that plays a generated lesson: "DAILY LESSON" (the day's
// lesson, the same for every player, with its best stars) or "ENDLESS" (the next lesson of the
// selected vehicle's endless run, with the difficulty it has reached). A press asks
// EndlessLessons for the lesson; it is proven before it loads.
#pragma once

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Text;
}

class GeneratedLessonCard : public Component {
 public:
  bool daily = true;         // the day's lesson; false: the endless run
  Handle<ui::Text> caption;  // the line under the card: best stars, or the difficulty

  static void Describe(Fields<GeneratedLessonCard>& f);
  // The caption for the current store (before the first frame and on "RefreshUI").
  void Refresh();
  void Click();

  void Start() override;
};

}  // namespace pl
