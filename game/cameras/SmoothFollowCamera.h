// The normal driving camera: it chases the player's vehicle from a per-vehicle offset in the
// vehicle's own axes with critically damped smoothing, always looking at it. Level set-up parks
// it at the start marker (SetPosition) and points it at the placed vehicle; the camera manager
// takes the screen for its orbit views ("ShowOrbitCamera") and hands it back with the rig's
// last pose ("HideOrbitCamera"). Runs after the level set-up, so that its own first-frame
// "HideOrbitCamera" comes after SetPosition and the chase is on from the start.
#pragma once

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class SmoothFollowCamera : public Component {
 public:
  // Later than the level set-up (LevelsController and the level's LevelController run at the
  // default order 0 or earlier).
  static constexpr int kExecutionOrder = 100;

  Handle<SceneObject> target;     // the vehicle followed
  Vec3 defaultDistance{0};        // metres, in the target's axes (x right, y up, z forward)
  float distanceDamp = 0.3f;      // seconds: smoothing time of the chase; the player's camera
                                  // smoothing setting replaces the scene's value
  Vec3 velocity{1, 1, 1};         // metres per second: the smoother's carried velocity
  Vec3 tempPosition{0};           // metres, world: hand-over pose from the orbit rig
  Quat tempRotation{1, 0, 0, 0};  // world
  bool canUpdate = false;         // the chase runs

  static void Describe(Fields<SmoothFollowCamera>& f);

  // The scene's follow camera, or nullptr.
  static SmoothFollowCamera* instance() { return _instance.get(); }

  // Parks the camera at a pose (metres, world) and stops the chase until the next
  // "HideOrbitCamera".
  void SetPosition(const Vec3& position, const Quat& rotation);
  // Switches this camera and its audio listener off.
  void ShowOrbitCamera();
  // Starts the chase, from the handed-over pose if there is one, and switches this camera and
  // its audio listener on. A hand-over position of (0, 0, 0) means none was handed over.
  void HideOrbitCamera();
  // One chase step over this frame's time.
  void SmoothFollow();
  // A short shake (a crash): the view jolts by up to `metres` and settles over `seconds`. It
  // is an offset laid over the chase, which itself goes on undisturbed.
  void Shake(float seconds, float metres);
  // The shake's offset (metres, in the camera's right and up) `elapsed` seconds into a shake
  // of `seconds` and `metres`: zero at its end and after, decaying on the way.
  static Vec2 ShakeOffset(float elapsed, float seconds, float metres);

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void SwitchView(bool on);
  void ApplySmoothingSetting();

  float _sceneDamp = 0.3f;  // seconds: distanceDamp as the scene set it
  int _settingsRevision = -1;

  float _shakeTime = 0, _shakeLength = 0, _shakeMetres = 0;
  Vec3 _shakeApplied{0};  // world offset laid over the last chase step

  static inline Handle<SmoothFollowCamera> _instance;
};

}  // namespace pl
