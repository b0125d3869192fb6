/*
 * Takes the level number from the object's name once, in Start, and has SetValue work out the
 * label from the reward table and the save store. SetValue is also bound by name, so it can be run
 * again to redraw the label.
 */
#include "game/meta/LevelValue.h"

#include <exception>
#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/core/SaveSystem.h"
#include "game/meta/Levels.h"
#include "game/meta/ObjectNumber.h"

namespace pl {

PL_COMPONENT(LevelValue)

void LevelValue::Describe(Fields<LevelValue>& f) {
  f.Method("SetValue", &LevelValue::SetValue);
}

void LevelValue::Start() {
  index = ObjectNumber::FirstDigits(gameObject().name());
  SetValue();
}

void LevelValue::SetValue() {
  const Levels* levels = Levels::instance();
  // "Reward 3" gives index 3 and table entry 2; a name without digits gives index 0, so level is
  // -1 and the call ends here.
  const int level = index - 1;
  if (!levels || level < 0 || level >= static_cast<int>(levels->levelReward.size())) return;
  const int reward = levels->levelReward[static_cast<size_t>(level)];
  // A label only: a failure keeps what it shows.
  try {
    const int won = SaveSystem::GetLevelPointsWon(level);
    ui::Text* text = GetComponent<ui::Text>();
    if (!text) return;
    text->text = reward == won ? "MAX" : std::to_string(reward - won);
  } catch (const std::exception&) {
  }
}

}  // namespace pl
