// The ears of the scene, on each camera: the game switches a camera's listener on and off with
// the camera. Exactly one enabled listener hears (the one enabled last, if several are); with
// none enabled nothing is heard. The global volume (0..1) scales everything heard, in every
// scene: the game flow sets it back to 1 when a run starts or resumes.
#pragma once

#include "engine/scene/Component.h"

namespace pl {

class AudioListener : public Component {
 public:
  // 0..1, clamped; kept across scene loads.
  static void SetGlobalVolume(float volume);
  static float volume();
  // The player's sound setting (0..1, clamped), applied on top of the global volume: the game
  // flow resets the global volume, never this. Kept across scene loads.
  static void SetMasterVolume(float volume);
  static float masterVolume();

  // This listener is the one the scene's sound reaches.
  bool hears() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace pl
