/*
 * Has DurationText write the run state's yourTime into the text found in Awake; each enabling
 * repeats this, and a missing run state or text skips it.
 */
#include "game/meta/UI_YourTime.h"

#include "engine/ui/Text.h"
#include "game/core/StaticHelper.h"
#include "game/level/DurationText.h"

namespace pl {

PL_COMPONENT(UI_YourTime)

void UI_YourTime::Awake() {
  _text = GetComponent<ui::Text>();
}

void UI_YourTime::OnEnable() {
  Refresh();
}

void UI_YourTime::Refresh() {
  const StaticHelper* run = StaticHelper::instance();
  ui::Text* text = _text.get();
  if (run && text) DurationText::Format(run->yourTime, text->text);
}

}  // namespace pl
