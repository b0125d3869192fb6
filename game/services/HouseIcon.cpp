/*
 * Gets the icon picture onto the button and makes the button clickable. Start hides the picture
 * child, then either reuses the shared sprite or starts Download, which fills the sprite and sets
 * isReady. Both routes end in ShowIcon, the one place here that puts the picture on the child and
 * binds Click.
 */
#include "game/services/HouseIcon.h"

#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/services/PromoLinks.h"

namespace pl {

PL_COMPONENT(HouseIcon)

void HouseIcon::ResetForTests() {
  isReady = false;
  sprite = {};
}

void HouseIcon::Start() {
  gameName = PromoLinks::PictureName();
  const auto& children = gameObject().children();
  if (children.empty())
    throw std::runtime_error("HouseIcon: the button has no child to show the icon picture");
  icon = Handle<SceneObject>(children.front());
  icon->SetActive(false);
  if (isReady) {
    ShowIcon();
  } else {
    StartRoutine(Download());
  }
}

Routine HouseIcon::Download() {
  std::unique_ptr<WebRequest> request =
      PromoLinks::FetchPicture(PromoLinks::HouseIconPicturePath(indexNumber));
  co_await request->Wait();
  if (!request->succeeded()) {
    Log::Info("House icon {} not loaded: {}", indexNumber, request->error());
    gameObject().SetActive(false);
    co_return;
  }
  isReady = true;
  sprite = DownloadedSprite::FromTexture(request->picture());
  ShowIcon();
}

void HouseIcon::ShowIcon() {
  if (SceneObject* o = icon.get()) {
    if (auto* picture = o->GetComponent<ui::Image>()) picture->SetPicture(sprite.texture);
    o->SetActive(true);
  }
  if (auto* button = gameObject().GetComponent<ui::Button>()) {
    // ShowIcon is public and may run again; without clearing first, one press would open the link
    // twice. Listeners added elsewhere go too.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([this] { Click(); });
  }
}

void HouseIcon::Click() {
  PromoLinks::Open(PromoLinks::HouseIconClickPath(indexNumber));
}

}  // namespace pl
