/*
 * Start hooks Click to the Button on the same object, if there is one, and Click hands the
 * more-games path to PromoLinks.
 */
#include "game/services/MoreGames.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/services/PromoLinks.h"

namespace pl {

PL_COMPONENT(MoreGames)

void MoreGames::Start() {
  if (auto* button = gameObject().GetComponent<ui::Button>())
    button->onClick.AddListener([this] { Click(); });
}

void MoreGames::Click() {
  PromoLinks::Open(PromoLinks::MoreGamesClickPath());
}

}  // namespace pl
