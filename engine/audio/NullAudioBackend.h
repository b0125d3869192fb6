// The sound output of a headless run, or of a machine without a sound device: it keeps the
// voice pool, whether each voice plays or is held, and the listener gain, and produces nothing.
// AudioDevice makes it; tests read the same state back as they would from OpenAL.
#pragma once

#include <array>

#include "engine/audio/AudioBackend.h"

namespace pl {

class NullAudioBackend : public AudioBackend {
 public:
  std::string_view name() const override { return "null"; }
  bool isNull() const override { return true; }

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

  void SetListenerGain(float gain) override { _listenerGain = gain; }
  float listenerGain() const override { return _listenerGain; }

 private:
  struct Voice {
    bool inUse = false;
    bool started = false;
    bool paused = false;
  };
  bool Valid(int voice) const { return voice >= 0 && voice < kVoiceCount && _voices[voice].inUse; }

  std::array<Voice, kVoiceCount> _voices{};
  float _listenerGain = 1;
};

}  // namespace pl
