/*
 * Turns physics contacts of the player's car into course progress. Awake looks up the manager on
 * the parent; enter and exit then decide between them which contact counts, so a passage is
 * reported by one of the two and not by both. Pass hands the number to the manager and records it
 * in the run state, where ManualTriggerCheckpoint later picks it up.
 */
#include "game/level/TriggerAction.h"

#include <charconv>

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/Events.h"
#include "game/core/StaticHelper.h"
#include "game/level/CheckpointManager.h"

namespace pl {

PL_COMPONENT(TriggerAction)

void TriggerAction::Describe(Fields<TriggerAction>& f) {
  f.Listen(Events::ManualTriggerCheckpoint, &TriggerAction::ManualTriggerCheckpoint);
}

// "Gate12b3" gives 12: the search ends at the first character after the run that is not a digit.
int TriggerAction::NumberInName(std::string_view name) {
  size_t first = name.find_first_of("0123456789");
  if (first == std::string_view::npos) return 0;
  size_t last = name.find_first_not_of("0123456789", first);
  if (last == std::string_view::npos) last = name.size();
  int value = 0;
  auto [ptr, error] = std::from_chars(name.data() + first, name.data() + last, value);
  (void)ptr;
  // A run of digits too large for an int makes from_chars fail and counts as 0.
  return error == std::errc() ? value : 0;
}

void TriggerAction::Awake() {
  SceneObject* parent = gameObject().parent();
  CheckpointManager* manager = parent ? parent->GetComponent<CheckpointManager>() : nullptr;
  _checkpointManager.Reset(manager);
  if (!manager) Log::Info("Checkmanager can't be found!");
}

void TriggerAction::Pass() {
  num = NumberInName(gameObject().name());
  if (CheckpointManager* manager = _checkpointManager.get()) manager->Next(num);
  if (StaticHelper* run = StaticHelper::instance()) run->lastCheckpoint = num;
}

void TriggerAction::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  CheckpointManager* manager = _checkpointManager.get();
  if (!manager) return;
  // In arrow style the arrows stand in the lane and count when the car has gone
  // through; only the last one counts on arrival, as the bay opens behind it.
  if (manager->_checkpointArrows &&
      NumberInName(gameObject().name()) != manager->checkpointCount()) {
    return;
  }
  Pass();
}

void TriggerAction::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  CheckpointManager* manager = _checkpointManager.get();
  if (!manager || !manager->_checkpointArrows) return;
  // The last checkpoint was already reported on entry, so leaving it must not report it again.
  if (NumberInName(gameObject().name()) == manager->checkpointCount()) return;
  Pass();
}

// The number comes from the run state and not from this object's name: with lastCheckpoint at 4,
// the manager gets 5. Nothing happens without a manager or a run.
void TriggerAction::ManualTriggerCheckpoint() {
  StaticHelper* run = StaticHelper::instance();
  if (CheckpointManager* manager = _checkpointManager.get(); manager && run) {
    manager->Next(run->lastCheckpoint + 1);
  }
}

}  // namespace pl
