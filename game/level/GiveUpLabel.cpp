/*
 * Rebuilds the button text on enable from the current game mode, taking the amount from
 * GameEvents::kFailureCost so that the number is not repeated here.
 */
#include "game/level/GiveUpLabel.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/core/StaticHelper.h"
#include "game/level/GameEvents.h"

namespace pl {

PL_COMPONENT(GiveUpLabel)

void GiveUpLabel::Describe(Fields<GiveUpLabel>&) {}

void GiveUpLabel::OnEnable() {
  auto* text = GetComponentInChildren<ui::Text>(true);
  if (!text) return;
  text->text = StaticHelper::gameMode > 0
                   ? "GIVE UP (-" + std::to_string(GameEvents::kFailureCost) + ")"
                   : std::string("GIVE UP");
}

}  // namespace pl
