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

DeviceState& S() {
  static DeviceState state;
  return state;
}

bool EnvIs(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

void Install(std::unique_ptr<AudioBackend> backend) {
  AudioDevice::Close();
  S().backend = std::move(backend);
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
  if (!S().backend) return;
  S().backend.reset();
  S().generation++;
}

bool AudioDevice::isOpen() {
  return S().backend != nullptr;
}
bool AudioDevice::isNull() {
  return S().backend && S().backend->isNull();
}
std::string_view AudioDevice::name() {
  return S().backend ? S().backend->name() : "";
}

void AudioDevice::SetHeadless(bool headless) {
  S().headless = headless;
}

bool AudioDevice::headless() {
  return S().headless || EnvIs("PARKLINE_AUDIO", "null") || EnvIs("SDL_AUDIODRIVER", "dummy");
}

float AudioDevice::listenerGain() {
  return S().backend ? S().backend->listenerGain() : 0.0f;
}
int AudioDevice::voicesInUse() {
  return S().backend ? S().backend->voicesInUse() : 0;
}

int AudioDevice::voicesSounding() {
  int n = 0;
  for (int v = 0; S().backend && v < AudioBackend::kVoiceCount; ++v) {
    n += S().backend->IsVoiceSounding(v) ? 1 : 0;
  }
  return n;
}

AudioBackend& AudioDevice::backend() {
  if (!S().backend) Open();
  return *S().backend;
}

uint32_t AudioDevice::generation() {
  return S().generation;
}

}  // namespace pl
