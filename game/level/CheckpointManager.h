// The course of a level: its checkpoints in driving order and the final parking bay behind
// them. Shows the current checkpoint and the next, moves on when the right one is passed
// (TriggerAction, and wait points through Next), and opens the bay after the last. Lives on the
// parent object of the level's checkpoints; built once per load of the driving scene.
#pragma once

#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

template <typename T>
class Fields;

class CheckpointManager : public Component {
 public:
  // Checkpoint k + 1 is at list position k.
  std::vector<Handle<SceneObject>> _checkpoints;
  Material _firstCheckpoint;             // look of the current checkpoint (gate style)
  Material _secondCheckpoint;            // look of the next checkpoint (gate style)
  Handle<SceneObject> _finalCheckpoint;  // the parking bay, inactive until the course is done
  // false: gate style (every checkpoint stays active, only two are drawn); true: arrow style
  // (only the current and the next checkpoint objects are active).
  bool _checkpointArrows = false;

  // The checkpoint numbered `index` (one-based) was passed. Anything but the current
  // checkpoint's number is logged and ignored, so a number may be reported several times.
  void Next(int index);
  void InitCheckpoints();
  void ShowTwoCheckpoints();
  void HideCheckpoint(int index);  // list position; deactivates that checkpoint object
  void ShowCheckpoint(int index);  // list position; activates that checkpoint object
  void ActivateFinalCheckpoint();

  // List position of the current checkpoint; the list's length once the course is done.
  int currentIndex() const { return _index; }
  int checkpointCount() const { return static_cast<int>(_checkpoints.size()); }

  static void Describe(Fields<CheckpointManager>& f);
  void Awake() override;

 private:
  SceneObject* CheckpointAt(int index) const;
  // Gate style: shows the checkpoint's renderer with `look`, unless it is a wait point, which
  // keeps its own material.
  void Draw(int index, const Material& look);

  int _index = 0;
};

}  // namespace pl
