/*
 * Owns the one sound output and swaps it between OpenAL and the null output. Open chooses by the
 * headless switch, and backend() calls it when nothing is open. Replacing an output goes through
 * Close, which moves the generation on so that holders of voice numbers can tell theirs are stale.
 */
#include "engine/audio/AudioDevice.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/log/Log.h"

namespace pl {
namespace {

struct DeviceState {
  std::unique_ptr<AudioBackend> backend;
  uint32_t generation = 1;
  bool headless = false;
};

DeviceState& Device() {
  static DeviceState state;
  return state;
}

bool EnvIs(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

void Install(std::unique_ptr<AudioBackend> backend) {
  // Closing first, rather than just overwriting the pointer, is what changes the generation.
  AudioDevice::Close();
  Device().backend = std::move(backend);
}

}  // namespace

void AudioDevice::Open() {
  if (headless()) {
    OpenNull();
    return;
  }
  OpenSystem();
}

bool AudioDevice::OpenSystem() {
  // The old output goes before the new one is tried, so the two are never open together. Install
  // closes again but finds nothing, so the generation moves once.
  Close();
  std::string error;
  std::unique_ptr<OpenAlBackend> openAl = OpenAlBackend::Open(error);
  if (!openAl) {
    Log::Warning("Audio: {}; using the silent null output (sounds keep their timing).", error);
    Install(std::make_unique<NullAudioBackend>());
    return false;
  }
  Log::Info("Audio: playing on \"{}\".", openAl->name());
  Install(std::move(openAl));
  return true;
}

void AudioDevice::OpenNull() {
  Install(std::make_unique<NullAudioBackend>());
}

void AudioDevice::Close() {
  if (!Device().backend) return;
  Device().backend.reset();
  // Moves only when an output was really open: the first Open leaves it at 1, and replacing that
  // output makes it 2.
  Device().generation++;
}

bool AudioDevice::isOpen() {
  return Device().backend != nullptr;
}
bool AudioDevice::isNull() {
  return Device().backend && Device().backend->isNull();
}
std::string_view AudioDevice::name() {
  return Device().backend ? Device().backend->name() : "";
}

void AudioDevice::SetHeadless(bool headless) {
  Device().headless = headless;
}

bool AudioDevice::headless() {
  // The environment is read on each call, and either variable makes the run headless even after
  // SetHeadless(false).
  return Device().headless || EnvIs("PARKLINE_AUDIO", "null") || EnvIs("SDL_AUDIODRIVER", "dummy");
}

float AudioDevice::listenerGain() {
  return Device().backend ? Device().backend->listenerGain() : 0.0f;
}
int AudioDevice::voicesInUse() {
  return Device().backend ? Device().backend->voicesInUse() : 0;
}

int AudioDevice::voicesSounding() {
  int n = 0;
  // Asks about each voice number in the pool, taken or not; with no output the loop ends at once
  // and the count is 0.
  for (int v = 0; Device().backend && v < AudioBackend::kVoiceCount; ++v) {
    n += Device().backend->IsVoiceSounding(v) ? 1 : 0;
  }
  return n;
}

AudioBackend& AudioDevice::backend() {
  if (!Device().backend) Open();
  return *Device().backend;
}

uint32_t AudioDevice::generation() {
  return Device().generation;
}

}  // namespace pl
