/*
 * Keeps the two process-wide volumes and registers a listener with its scene's AudioSystem while
 * it is enabled. The system decides which listener hears, and hears() compares its choice with
 * this one. The volumes are not members, so they outlive listeners and scenes.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/Scene.h"

namespace pl {
namespace {
float g_globalVolume = 1.0f;
float g_masterVolume = 1.0f;
}  // namespace

PL_COMPONENT(AudioListener)

void AudioListener::SetGlobalVolume(float volume) {
  // Written so that NaN lands on 0 rather than slipping through a clamp.
  g_globalVolume = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

void AudioListener::SetMasterVolume(float volume) {
  g_masterVolume = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

float AudioListener::masterVolume() {
  return g_masterVolume;
}

float AudioListener::volume() {
  return g_globalVolume;
}

bool AudioListener::hears() const {
  // A scene without an AudioSystem has no hearing listener, so the answer is false.
  const AudioSystem* system = scene().FindSystem<AudioSystem>();
  return system && system->hearingListener() == this;
}

void AudioListener::OnEnable() {
  scene().System<AudioSystem>().Add(*this);
}
void AudioListener::OnDisable() {
  scene().System<AudioSystem>().Remove(*this);
}

}  // namespace pl
