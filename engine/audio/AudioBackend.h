// What AudioDevice asks of a sound output: a fixed pool of voices that play a clip, and the
// listener's gain. OpenAlBackend drives OpenAL Soft; NullAudioBackend stands in when there is
// no device or the run is headless. Timing is not the backend's business: AudioSource counts
// each voice's playback in game time itself, so both backends end sounds at the same moment.
#pragma once

#include <string_view>

namespace pl {

class AudioClip;

class AudioBackend {
 public:
  // Voices in the pool; more sounds at once than this play silently (their timing still runs).
  static constexpr int kVoiceCount = 32;

  virtual ~AudioBackend() = default;

  virtual std::string_view name() const = 0;
  virtual bool isNull() const = 0;

  // A free voice, or -1 when all are taken.
  virtual int AcquireVoice() = 0;
  // Stops the voice and returns it to the pool.
  virtual void ReleaseVoice(int voice) = 0;
  // Plays `clip` from its start with the given settings; `paused` starts it held.
  virtual void StartVoice(int voice, const AudioClip& clip, bool loop, float gain, float pitch,
                          bool paused) = 0;
  virtual void SetVoiceGain(int voice, float gain) = 0;    // 0..1
  virtual void SetVoicePitch(int voice, float pitch) = 0;  // playback-rate factor, > 0
  virtual void SetVoiceLoop(int voice, bool loop) = 0;
  virtual void SetVoicePaused(int voice, bool paused) = 0;
  // True while the output is producing the voice (started, not paused, not run out).
  virtual bool IsVoiceSounding(int voice) const = 0;
  virtual int voicesInUse() const = 0;

  // Scales everything heard (the global volume, or 0 when no listener hears).
  virtual void SetListenerGain(float gain) = 0;
  virtual float listenerGain() const = 0;
};

}  // namespace pl
