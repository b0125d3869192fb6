// The sound output on OpenAL Soft: one device and context, a pool of sources made when it opens
// and one buffer per clip. Sources are head-relative at the listener (the game's sounds are
// not placed in the world). Only AudioDevice includes this file; nothing else sees OpenAL.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace pl {

class OpenAlBackend : public AudioBackend {
  struct Key {
    explicit Key() = default;
  };

 public:
  // The default output device, or nullptr with the reason in `error`.
  static std::unique_ptr<OpenAlBackend> Open(std::string& error);
  explicit OpenAlBackend(Key) {}  // through Open only
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  std::string_view name() const override { return _name; }
  bool isNull() const override { return false; }

  int AcquireVoice() override;
  void ReleaseVoice(int voice) override;
  void StartVoice(int voice, const AudioClip& clip, bool loop, float gain, float pitch,
                  bool paused) override;
  void SetVoiceGain(int voice, float gain) override;
  void SetVoicePitch(int voice, float pitch) override;
  void SetVoiceLoop(int voice, bool loop) override;
  void SetVoicePaused(int voice, bool paused) override;
  bool IsVoiceSounding(int voice) const override;
  int voicesInUse() const override;

  void SetListenerGain(float gain) override;
  float listenerGain() const override;

 private:
  bool Valid(int voice) const { return voice >= 0 && voice < kVoiceCount && _inUse[voice]; }
  // The buffer holding `clip`, uploaded on first use.
  ALuint BufferFor(const AudioClip& clip);

  ALCdevice* _device = nullptr;
  ALCcontext* _context = nullptr;
  std::string _name;
  std::array<ALuint, kVoiceCount> _sources{};
  std::array<bool, kVoiceCount> _inUse{};
  std::vector<std::pair<uint64_t, ALuint>> _buffers;  // clip id, buffer
};

}  // namespace pl
