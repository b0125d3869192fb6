// What the drive shows besides the cars: exhaust puffs from the player's vehicle (more as the
// engine works harder), sparks and smoke and a camera jolt when it crashes
// ("RestartByCollision"), and a burst of light where a checkpoint is passed. Lives once in the
// driving scene; its emitters are made in code and follow the vehicle.
#pragma once

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class ParticleEmitter;
class VehicleController;

class DriveEffects : public Component {
 public:
  static void Describe(Fields<DriveEffects>& f);
  // The scene's effects, or nullptr.
  static DriveEffects* instance() { return _instance.get(); }

  // A checkpoint was passed at `position` (metres, world).
  void CheckpointPassed(const Vec3& position);
  // The player's vehicle crashed: sparks and smoke where it is, and the view jolts.
  void Crash();
  // Looks the player's vehicle up again and puts the exhaust on its tail.
  void FindVehicle();

  void Awake() override;
  void Start() override;
  void Update() override;

  ParticleEmitter* exhaust() const { return _exhaust.get(); }
  ParticleEmitter* sparks() const { return _sparks.get(); }
  ParticleEmitter* smoke() const { return _smoke.get(); }
  ParticleEmitter* burst() const { return _burst.get(); }

 private:
  ParticleEmitter& MakeEmitter(const char* name);

  Handle<VehicleController> _vehicle;
  Handle<SceneObject> _exhaustObject;
  Handle<ParticleEmitter> _exhaust, _sparks, _smoke, _burst;
  static inline Handle<DriveEffects> _instance;
};

}  // namespace pl
