/*
 * Opens a network's link and pays its reward once. The component keeps no paid flag of its own:
 * Click and Refresh both ask SaveSystem, keyed by the enum member's name. Start also calls
 * Refresh, so a button paid in an earlier run starts out in its paid look.
 */
#include "game/services/SocialButton.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"
#include "game/services/PromoLinks.h"
#include "game/services/RemoteSettings.h"

namespace pl {

PL_COMPONENT(SocialButton)

void SocialButton::Describe(Fields<SocialButton>& f) {
  f.Field("socialNetwork", &SocialButton::socialNetwork);
  f.Field("repositionItem", &SocialButton::repositionItem);
  f.Field("hideItems", &SocialButton::hideItems);
  f.Method("Refresh", &SocialButton::Refresh);
  f.Method("Click", &SocialButton::Click);
}

void SocialButton::Start() {
  if (auto* button = gameObject().GetComponent<ui::Button>())
    button->onClick.AddListener([this] { Click(); });
  Refresh();
}

void SocialButton::Refresh() {
  // Until the reward is paid the scene's layout stays untouched and no event is raised.
  if (!SaveSystem::IsRewarded(EnumName(socialNetwork))) return;
  for (const Handle<SceneObject>& item : hideItems) {
    if (SceneObject* o = item.get()) o->SetActive(false);
  }
  if (ui::Text* text = repositionItem.get()) {
    if (auto* rect = text->GetComponent<ui::RectTransform>())
      rect->anchoredPosition = {rect->anchoredPosition.x, 0};
  }
  EventManager::Trigger(Events::RefreshCoins);
}

void SocialButton::Click() {
  const std::string& network = EnumName(socialNetwork);
  PromoLinks::Open(PromoLinks::SocialClickPath(socialNetwork));
  if (!SaveSystem::IsRewarded(network))
    SaveSystem::Reward(network, RemoteSettings::socialRewardPoints);
  // Has to follow Reward, since Refresh returns early while the network is unrewarded.
  Refresh();
}

}  // namespace pl
