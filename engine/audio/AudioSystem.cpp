#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace pl {
namespace {

template <typename T>
void AddOnce(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <typename T>
void RemoveFrom(std::vector<T*>& list, T& item) {
  list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

}  // namespace

AudioSystem::AudioSystem(Scene& scene) : SceneSystem(scene) {
  // Room for a busy scene, so enabling sources while it runs does not allocate.
  _sources.reserve(64);
  _listeners.reserve(8);
}

AudioListener* AudioSystem::hearingListener() const {
  return _listeners.empty() ? nullptr : _listeners.back();
}

float AudioSystem::listenerGain() const {
  return hearingListener() ? AudioListener::volume() * AudioListener::masterVolume() : 0.0f;
}

void AudioSystem::PreRender() {
  // A closed output stays closed until a sound is started.
  if (AudioDevice::isOpen()) AudioDevice::backend().SetListenerGain(listenerGain());
  for (AudioSource* s : _sources) s->SyncFrame();
}

void AudioSystem::Add(AudioSource& source) {
  AddOnce(_sources, source);
}
void AudioSystem::Remove(AudioSource& source) {
  RemoveFrom(_sources, source);
}

void AudioSystem::Add(AudioListener& listener) {
  // Enabling a listener again makes it the one that hears.
  RemoveFrom(_listeners, listener);
  _listeners.push_back(&listener);
}
void AudioSystem::Remove(AudioListener& listener) {
  RemoveFrom(_listeners, listener);
}

}  // namespace pl
