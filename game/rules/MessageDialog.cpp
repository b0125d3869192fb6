/*
 * AddMessage books a verdict into the run state at once and queues its line in a ring; a repeating
 * ShowMessage then puts up one line per step. When a step finds the ring empty, HideAll takes the
 * panel down and cancels the repeat. isActive joins the two halves: only a message that finds it
 * false starts the repeat, later ones just join the queue.
 */
#include "game/rules/MessageDialog.h"

#include <algorithm>
#include <stdexcept>

#include "engine/audio/AudioSource.h"
#include "engine/log/Trace.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(MessageDialog)

void MessageDialog::Describe(Fields<MessageDialog>& f) {
  f.Field("background", &MessageDialog::background);
  f.Field("text", &MessageDialog::text);
}

void MessageDialog::Awake() {
  ClaimSingleton(_instance, this);
  // Room for the lines a drive books between two display steps, each as long as the longest.
  _lines.resize(8);
  for (std::string& line : _lines) line.reserve(48);
}

void MessageDialog::Start() {
  HideAll();
  audio.Reset(GetComponent<AudioSource>());
}

void MessageDialog::AddMessage(std::string_view msg, int points) {
  StaticHelper* run = StaticHelper::instance();
  if (!run) throw std::logic_error("MessageDialog: the scene has no StaticHelper to book into");
  if (run->isRewind || StaticHelper::gameMode != 1) return;

  // The ring is full, so the oldest line is rotated to index 0 before growing; otherwise the new
  // slots would land in the middle of a wrapped queue. With 8 lines and _first at 3, slots 3 to 7
  // and 0 to 2 become 0 to 7, and the new line goes into slot 8 of 16.
  if (_queued == _lines.size()) {
    std::rotate(_lines.begin(), _lines.begin() + static_cast<ptrdiff_t>(_first), _lines.end());
    _first = 0;
    _lines.resize(std::max<size_t>(8, _lines.size() * 2));
  }
  _lines[(_first + _queued) % _lines.size()].assign(msg);
  ++_queued;
  // Penalties gather in minusPointsWon as a negative sum and also lower pointsWon below. A line
  // worth 0 points is no infraction.
  if (points < 0) {
    run->numberOfInfractions += 1;
    run->minusPointsWon += points;
    if (AudioSource* sound = audio.get()) sound->Play();
  }
  run->pointsWon += points;
  Trace::Write("xp", {{"text", msg}, {"points", points}});
  EventManager::Trigger(Events::RefreshCoins);

  // The step already scheduled will reach the new line; a second repeat beside it would use up the
  // queue too fast.
  if (isActive) return;
  ShowAll();
  InvokeRepeating([this] { ShowMessage(); }, 0.0f, kLineSeconds);
}

// Hiding waits for the step after the last line, so that line too stays up for its full
// kLineSeconds.
void MessageDialog::ShowMessage() {
  if (_queued == 0) {
    HideAll();
    return;
  }
  if (ui::Text* line = text.get()) line->text.assign(_lines[_first]);
  _first = (_first + 1) % _lines.size();
  --_queued;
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
  _first = _queued = 0;
  CancelInvoke();
}

}  // namespace pl
