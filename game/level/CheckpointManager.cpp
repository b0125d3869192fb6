/*
 * Walks the driver through a list of checkpoints with one cursor, _index, as the only progress
 * state. Awake shows the first two and closes the bay; an accepted Next retires the current
 * checkpoint, advances the cursor by one and either shows the new pair or opens the bay. The two
 * display styles share this path and differ in what they toggle at the start: whole objects, or
 * just their renderers.
 */
#include "game/level/CheckpointManager.h"

#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/level/DriveEffects.h"

namespace pl {
namespace {

// Wait points belong to the road rules; the course only needs to know that a checkpoint is one,
// so it asks by the registered type name instead of depending on that folder.
bool IsWaitPoint(const SceneObject& checkpoint) {
  // Looked up on the first call and kept, so later calls only compare type addresses.
  static const ComponentType* waitPoint = ComponentRegistry::Find("WaitPoint");
  if (!waitPoint) return false;
  for (const auto& c : checkpoint.components()) {
    if (&c->type() == waitPoint && !c->destroyRequested()) return true;
  }
  return false;
}

MeshRenderer& RendererOf(const SceneObject& checkpoint) {
  MeshRenderer* renderer = checkpoint.GetComponent<MeshRenderer>();
  if (!renderer) {
    throw std::runtime_error(checkpoint.Path() +
                             ": a gate-style checkpoint needs a MeshRenderer to be drawn");
  }
  return *renderer;
}

}  // namespace

PL_COMPONENT(CheckpointManager)

void CheckpointManager::Describe(Fields<CheckpointManager>& f) {
  f.Field("_checkpoints", &CheckpointManager::_checkpoints);
  f.Field("_firstCheckpoint", &CheckpointManager::_firstCheckpoint);
  f.Field("_secondCheckpoint", &CheckpointManager::_secondCheckpoint);
  f.Field("_finalCheckpoint", &CheckpointManager::_finalCheckpoint);
  f.Field("_checkpointArrows", &CheckpointManager::_checkpointArrows);
}

void CheckpointManager::Awake() {
  InitCheckpoints();
  if (SceneObject* bay = _finalCheckpoint.get()) bay->SetActive(false);
}

SceneObject* CheckpointManager::CheckpointAt(int index) const {
  if (index < 0 || index >= checkpointCount()) return nullptr;
  return _checkpoints[static_cast<size_t>(index)].get();
}

// Switches the whole list off before turning on the pair at _index, so nothing outside that pair
// stays visible. In gate style a checkpoint without a MeshRenderer throws here; an empty handle is
// skipped in either style.
void CheckpointManager::InitCheckpoints() {
  for (int k = 0; k < checkpointCount(); ++k) {
    if (_checkpointArrows) {
      HideCheckpoint(k);
    } else if (SceneObject* checkpoint = CheckpointAt(k)) {
      RendererOf(*checkpoint).SetEnabled(false);
    }
  }
  ShowTwoCheckpoints();
}

void CheckpointManager::Draw(int index, const Material& look) {
  SceneObject* checkpoint = CheckpointAt(index);
  if (!checkpoint) return;
  MeshRenderer& renderer = RendererOf(*checkpoint);
  renderer.SetEnabled(true);
  if (IsWaitPoint(*checkpoint)) return;
  if (renderer.materials.empty()) {
    renderer.materials.push_back(look);
  } else {
    // Slot 0 is overwritten on every draw, so a gate shown earlier as the next one changes from
    // the second look to the first when it becomes current.
    renderer.materials[0] = look;
  }
}

void CheckpointManager::ShowTwoCheckpoints() {
  if (_checkpointArrows) {
    ShowCheckpoint(_index);
    if (_index + 1 < checkpointCount()) ShowCheckpoint(_index + 1);
  } else {
    Draw(_index, _firstCheckpoint);
    if (_index + 1 < checkpointCount()) Draw(_index + 1, _secondCheckpoint);
  }
}

void CheckpointManager::HideCheckpoint(int index) {
  if (SceneObject* checkpoint = CheckpointAt(index)) checkpoint->SetActive(false);
}

void CheckpointManager::ShowCheckpoint(int index) {
  if (SceneObject* checkpoint = CheckpointAt(index)) checkpoint->SetActive(true);
}

void CheckpointManager::ActivateFinalCheckpoint() {
  if (SceneObject* bay = _finalCheckpoint.get()) bay->SetActive(true);
}

// Numbers are one-based and the cursor zero-based, so the expected number is _index + 1. In a
// course of 5 with _index 4, Next(5) moves the cursor to 5 and opens the bay; Next(6) would then
// match, and the count check is what refuses it.
void CheckpointManager::Next(int index) {
  // Once the bay is open the course is over: no number can move it any further.
  if (index != _index + 1 || _index >= checkpointCount()) {
    Log::Info("Checkpoint is ignored.");
    return;
  }
  // Must run before the cursor moves, while CheckpointAt(_index) still gives the checkpoint just
  // passed.
  if (DriveEffects* fx = DriveEffects::instance())
    if (const SceneObject* passed = CheckpointAt(_index))
      fx->CheckpointPassed(passed->transform().position());
  HideCheckpoint(_index);
  _index += 1;
  if (_index < checkpointCount()) {
    ShowTwoCheckpoints();
  } else {
    Log::Info("Checkpoints is ended.");
    ActivateFinalCheckpoint();
  }
}

}  // namespace pl
