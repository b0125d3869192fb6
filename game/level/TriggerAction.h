// The passage trigger of one checkpoint: reports the player's car passing to the level's
// CheckpointManager (its parent) with the checkpoint's number, read from the object's name.
// Also answers a finished wait point ("ManualTriggerCheckpoint") by moving the course on to the
// checkpoint after the last one passed.
#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

class CheckpointManager;
template <typename T>
class Fields;

class TriggerAction : public Component {
 public:
  int num = 0;  // this checkpoint's number, refreshed from the object's name at each passage

  // The first run of decimal digits in `name`; 0 when it has none (or too many to be one).
  static int NumberInName(std::string_view name);

  void ManualTriggerCheckpoint();

  static void Describe(Fields<TriggerAction>& f);
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void Pass();

  Handle<CheckpointManager> _checkpointManager;
};

}  // namespace pl
