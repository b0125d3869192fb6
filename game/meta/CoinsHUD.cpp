#include "game/meta/CoinsHUD.h"

#include <exception>
#include <string>

#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"

namespace pl {

PL_COMPONENT(CoinsHUD)

void CoinsHUD::Describe(Fields<CoinsHUD>& f) {
  f.Field("coinsValue", &CoinsHUD::coinsValue);
  f.Listen(Events::RefreshCoins, &CoinsHUD::RefreshCoins);
}

void CoinsHUD::Start() {
  if (!coinsValue) coinsValue = GetComponent<ui::Text>();
  RefreshCoins();
}

void CoinsHUD::RefreshCoins() {
  // A display only: a failure keeps the figure shown and must not end the raiser's dispatch.
  try {
    ui::Text* text = coinsValue.get();
    if (!text) return;
    text->text = std::to_string(SaveSystem::GetCurrentPoints());
  } catch (const std::exception&) {
  }
}

}  // namespace pl
