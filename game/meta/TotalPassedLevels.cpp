#include "game/meta/TotalPassedLevels.h"

#include <exception>
#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/core/SaveSystem.h"
#include "game/meta/ObjectNumber.h"

namespace pl {

PL_COMPONENT(TotalPassedLevels)

void TotalPassedLevels::Describe(Fields<TotalPassedLevels>&) {}

void TotalPassedLevels::Start() {
  index = ObjectNumber::FirstDigits(gameObject().name());
  text = GetComponent<ui::Text>();
  GetUnlockedLevels(index);
}

void TotalPassedLevels::GetUnlockedLevels(int vehicle) {
  unlockedLevels = 0;
  end = kBlock * vehicle;
  // From the block's last level down to its first.
  for (i = end + kBlock - 1; i >= end; --i) {
    if (SaveSystem::GetLevelCompleted(i)) ++unlockedLevels;
  }
  // A label only: a failure keeps what it shows.
  try {
    if (ui::Text* label = text.get()) label->text = std::to_string(unlockedLevels);
  } catch (const std::exception&) {
  }
}

}  // namespace pl
