/*
 * Builds the headline from the zero-based level index plus one; without a run state or a text, the
 * label's existing wording stays.
 */
#include "game/meta/UI_LevelPassed.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(UI_LevelPassed)

void UI_LevelPassed::Start() {
  const StaticHelper* run = StaticHelper::instance();
  ui::Text* text = GetComponent<ui::Text>();
  if (!run || !text) return;
  text->text = "LEVEL " + std::to_string(run->currentLevel + 1) + " PASSED";
}

}  // namespace pl
