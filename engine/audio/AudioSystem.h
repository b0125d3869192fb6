// The scene's sound bookkeeping: the enabled sources and listeners. Once a frame, after
// LateUpdate, it counts the frame into every source's playback and hands the output the
// settings of the frame, with the listener gain: the global volume when a listener hears, 0
// when none does. AudioSource and AudioListener register here while they are enabled.
#pragma once

#include <vector>

#include "engine/scene/Scene.h"

namespace pl {

class AudioSource;
class AudioListener;

class AudioSystem : public SceneSystem {
 public:
  explicit AudioSystem(Scene& scene);

  // The listener that hears: the one enabled last of those enabled, or nullptr.
  AudioListener* hearingListener() const;
  // The global volume when a listener hears, otherwise 0.
  float listenerGain() const;

  void PreRender() override;

 private:
  friend class AudioSource;
  friend class AudioListener;
  // Registration follows OnEnable/OnDisable, which always runs before a component is destroyed,
  // so the lists never hold a destroyed component.
  void Add(AudioSource& source);
  void Remove(AudioSource& source);
  void Add(AudioListener& listener);
  void Remove(AudioListener& listener);

  std::vector<AudioSource*> _sources;
  std::vector<AudioListener*> _listeners;  // in the order they were enabled
};

}  // namespace pl
