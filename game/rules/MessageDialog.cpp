#include "game/rules/MessageDialog.h"

#include <stdexcept>

#include "engine/audio/AudioSource.h"
#include "engine/log/Trace.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(MessageDialog)

void MessageDialog::Describe(Fields<MessageDialog>& f) {
  f.Field("background", &MessageDialog::background);
  f.Field("text", &MessageDialog::text);
}

void MessageDialog::Awake() {
  ClaimSingleton(_instance, this);
}

void MessageDialog::Start() {
  HideAll();
  audio.Reset(GetComponent<AudioSource>());
}

void MessageDialog::AddMessage(std::string_view msg, int points) {
  StaticHelper* run = StaticHelper::instance();
  if (!run) throw std::logic_error("MessageDialog: the scene has no StaticHelper to book into");
  if (run->isRewind || StaticHelper::gameMode != 1) return;

  messages.emplace_back(msg);
  if (points < 0) {
    run->numberOfInfractions += 1;
    run->minusPointsWon += points;
    if (AudioSource* sound = audio.get()) sound->Play();
  }
  run->pointsWon += points;
  Trace::Write("xp", {{"text", msg}, {"points", points}});
  EventManager::Trigger("RefreshCoins");

  if (isActive) return;
  ShowAll();
  InvokeRepeating([this] { ShowMessage(); }, 0.0f, kLineSeconds);
}

void MessageDialog::ShowMessage() {
  if (messages.empty()) {
    HideAll();
    return;
  }
  if (ui::Text* line = text.get()) line->text = std::move(messages.front());
  messages.pop_front();
}

void MessageDialog::ShowAll() {
  if (isActive) return;
  isActive = true;
  if (SceneObject* panel = background.get()) panel->SetActive(true);
}

void MessageDialog::HideAll() {
  isActive = false;
  if (SceneObject* panel = background.get()) panel->SetActive(false);
  if (ui::Text* line = text.get()) line->text.clear();
  messages.clear();
  CancelInvoke();
}

}  // namespace pl
