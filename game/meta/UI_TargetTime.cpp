/*
 * Formats the run state's targetTime straight into the text taken in Awake, which must be in place
 * before OnEnable refreshes; with either missing, nothing is written.
 */
#include "game/meta/UI_TargetTime.h"

#include "engine/ui/Text.h"
#include "game/core/StaticHelper.h"
#include "game/level/DurationText.h"

namespace pl {

PL_COMPONENT(UI_TargetTime)

void UI_TargetTime::Awake() {
  _text = GetComponent<ui::Text>();
}

void UI_TargetTime::OnEnable() {
  Refresh();
}

void UI_TargetTime::Refresh() {
  const StaticHelper* run = StaticHelper::instance();
  ui::Text* text = _text.get();
  if (run && text) DurationText::Format(run->targetTime, text->text);
}

}  // namespace pl
