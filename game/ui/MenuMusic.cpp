/*
 * Start sets up the AudioSource and notes the settings revision; Update compares that number each
 * frame and reads the volume again only when it differs.
 */
#include "game/ui/MenuMusic.h"

#include <stdexcept>

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "game/core/SaveSystem.h"

namespace pl {

PL_COMPONENT(MenuMusic)

void MenuMusic::Describe(Fields<MenuMusic>&) {}

void MenuMusic::Start() {
  auto* source = GetComponent<AudioSource>();
  // The source is required: without one, Start throws before anything is configured.
  if (!source) throw std::runtime_error("MenuMusic needs an AudioSource on its object");
  _source.Reset(source);
  if (!source->clip()) source->SetClip(&ClipLibrary::Get("music"));
  source->SetLoop(true);
  source->SetRealTime(true);
  source->SetVolume(SaveSystem::GetMusicVolume());
  _settingsRevision = SaveSystem::SettingsRevision();
  // A source that is already playing is left alone.
  if (!source->isPlaying()) source->Play();
}

void MenuMusic::Update() {
  if (_settingsRevision == SaveSystem::SettingsRevision()) return;
  _settingsRevision = SaveSystem::SettingsRevision();
  if (AudioSource* source = _source.get()) source->SetVolume(SaveSystem::GetMusicVolume());
}

}  // namespace pl
