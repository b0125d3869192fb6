// The menus' music: keeps the AudioSource on its object playing its loop (the synthesised
// "music" clip when the source has none) at the player's music volume, which it reads again
// whenever a setting changes, so moving the slider is heard at once. Placed in the garage and
// the level selection; the sound volume scales it like every other sound.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class AudioSource;

class MenuMusic : public Component {
 public:
  static void Describe(Fields<MenuMusic>& f);
  void Start() override;
  void Update() override;

 private:
  Handle<AudioSource> _source;
  int _settingsRevision = -1;
};

}  // namespace pl
