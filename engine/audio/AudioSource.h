// A sound player on a scene object: a clip played once or looped, with one-shots layered on
// top, at a volume and a pitch. The seat-belt button, the XP feed's buzz, the UI and the engine
// sound play through it; game code reads isPlaying() to learn that a sound has ended.
//
// Playback is counted here, frame by frame, in game time, the same on the null output as on
// OpenAL: a clip played at pitch p ends once length / p seconds of game time have passed, so a
// paused game (time scale 0) holds every sound and ends none. A `realTime` source counts real
// time instead and plays on through a pause (for menu sounds). Sounds are not placed in the
// world: every source is heard at the listener, whatever its position.
#pragma once

#include <array>
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

namespace pl {

class AudioSource : public Component {
 public:
  // One-shots that can sound at once on one source; a further one replaces the oldest.
  static constexpr int kOneShotVoices = 4;
  static constexpr float kMinPitch = 0.05f;
  static constexpr float kMaxPitch = 4.0f;

  static void Describe(Fields<AudioSource>& f);

  const AudioClip* clip() const { return _clip; }
  // A different clip stops the one that was playing (one-shots play on).
  void SetClip(const AudioClip* clip);
  bool loop() const { return _loop; }
  void SetLoop(bool loop);
  float volume() const { return _volume; }
  void SetVolume(float volume);  // 0..1, clamped
  float pitch() const { return _pitch; }
  // Playback-rate factor, clamped to [kMinPitch, kMaxPitch]; also shortens or stretches the time
  // a clip takes to end.
  void SetPitch(float pitch);
  bool playOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool on) { _playOnAwake = on; }
  bool realTime() const { return _realTime; }
  void SetRealTime(bool on) { _realTime = on; }

  // Plays the clip from its start (restarting it when it plays). Ignored, with a log line, when
  // the source is disabled or its object inactive, or when it has no clip.
  void Play();
  // Plays `clip` once over whatever plays, at volume × volumeScale (volumeScale 0..1).
  void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
  // Stops the clip and the one-shots.
  void Stop();
  // Holds everything playing, to go on from the same place with UnPause.
  void Pause();
  void UnPause();

  // The clip or a one-shot is playing and not paused.
  bool isPlaying() const;
  bool isPaused() const { return _paused; }
  // Seconds into the clip at pitch 1 (within one pass when looping); 0 when it is not playing.
  float time() const;
  // volume × the listener's gain (the global volume when a listener hears, else 0): how loud
  // the clip reaches the ear.
  float audibleVolume() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;

  struct Voice {
    const AudioClip* clip = nullptr;
    double elapsed = 0;     // seconds into the clip
    int64_t lastFrame = 0;  // the last frame counted into `elapsed`
    uint64_t startOrder = 0;
    float volumeScale = 1;
    bool loop = false;
    bool active = false;
    int deviceVoice = -1;  // -1: silent (no output voice was free)
    uint32_t deviceGeneration = 0;
    // What the output was last given, so an unchanged frame costs no device call.
    float sentGain = -1, sentPitch = -1;
    bool sentPaused = false;
  };

  bool ShouldBeHeld() const;
  float DevicePitch() const;
  bool HasDeviceVoice(const Voice& v) const;
  double FrameSeconds() const;
  double Uncounted(const Voice& v) const;
  void CatchUp(Voice& v);
  void CatchUpAll();
  void StartVoice(Voice& v, const AudioClip& clip, bool loop, float volumeScale);
  void End(Voice& v);
  void Send(Voice& v);
  // Called by AudioSystem once a frame after LateUpdate.
  void SyncFrame();

  const AudioClip* _clip = nullptr;
  bool _loop = false;
  float _volume = 1;
  float _pitch = 1;
  bool _playOnAwake = false;  // most of the game's sounds answer an event; the engine plays itself
  bool _realTime = false;
  bool _paused = false;
  uint64_t _nextStartOrder = 1;
  Voice _main;
  std::array<Voice, kOneShotVoices> _oneShots;
};

}  // namespace pl
