// A social button in the settings panel: a click opens the promotion server's link for one
// social network, and the first click ever (per install) pays the one-time reward of the remote
// settings' socialRewardPoints coins. Once paid, the reward badge hides and the label moves to
// the middle, and "RefreshCoins" tells the coin displays.
#pragma once

#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"
#include "game/services/SocialNetwork.h"

namespace pl {

namespace ui {
class Text;
}

class SocialButton : public Component {
 public:
  SocialNetwork socialNetwork = SocialNetwork::Facebook;
  Handle<ui::Text> repositionItem;             // moved to (its x, 0) once the reward is paid
  std::vector<Handle<SceneObject>> hideItems;  // the reward badge, hidden once it is paid

  static void Describe(Fields<SocialButton>& f);

  void Refresh();
  void Click();
  void Start() override;
};

}  // namespace pl
