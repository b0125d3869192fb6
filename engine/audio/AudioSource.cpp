/*
 * Counts the playback of one main voice and several one-shots in its own clock, and mirrors them
 * onto output voices where it got any. CatchUp adds a frame's time to a voice at most once per
 * frame and ends it when its clip runs out. SetPitch, SetLoop and Pause catch up before they
 * change anything, so time already played is counted under the old settings. Send then passes on
 * the gain, pitch and hold that differ from what the output was last told. SyncFrame does both for
 * all voices.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace pl {
namespace {

float Clamp01(float v) {
  // NaN fails the comparison and becomes 0.
  return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

float ReadNumberIn(const Json& j, float lo, float hi) {
  // The type is tested first so that get is not called on a non-number. Out-of-range data is an
  // error here, whereas the setters clamp.
  if (!j.is_number() || j.get<double>() < lo || j.get<double>() > hi) {
    throw FieldError(
        fmt::format("expects a number from {} to {}, got {}", lo, hi, DescribeJson(j)));
  }
  return j.get<float>();
}

}  // namespace

PL_COMPONENT(AudioSource)

void AudioSource::Describe(Fields<AudioSource>& f) {
  f.Field("clip", &AudioSource::_clip);
  f.Field("loop", &AudioSource::_loop);
  f.Custom("volume", [](AudioSource& s, const Json& j, LoadContext&) {
    s._volume = ReadNumberIn(j, 0.0f, 1.0f);
  });
  f.Custom("pitch", [](AudioSource& s, const Json& j, LoadContext&) {
    s._pitch = ReadNumberIn(j, kMinPitch, kMaxPitch);
  });
  f.Field("playOnAwake", &AudioSource::_playOnAwake);
  f.Field("realTime", &AudioSource::_realTime);
}

// ---- settings ------------------------------------------------------------------------------

void AudioSource::SetClip(const AudioClip* clip) {
  if (clip == _clip) return;
  // One-shots keep playing, since each voice holds its own clip.
  End(_main);
  _clip = clip;
}

void AudioSource::SetLoop(bool loop) {
  // Must come before the change. A looping 1 second clip at 0.9 that is owed 0.2 wraps to 0.1 and
  // plays on; with the loop cleared first it would end here.
  CatchUp(_main);
  _loop = loop;
  if (!_main.active) return;
  // Turned off mid-pass, the clip still plays to the end of the pass it is in.
  _main.loop = loop;
  if (HasDeviceVoice(_main)) AudioDevice::backend().SetVoiceLoop(_main.deviceVoice, loop);
}

void AudioSource::SetVolume(float volume) {
  // Just stored; the output hears of it at the next Send.
  _volume = Clamp01(volume);
}

void AudioSource::SetPitch(float pitch) {
  // The time up to now was played at the old pitch.
  CatchUpAll();
  // NaN fails the comparison and lands on kMinPitch.
  _pitch = pitch > kMinPitch ? std::min(pitch, kMaxPitch) : kMinPitch;
}

// ---- playing -------------------------------------------------------------------------------

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on \"{}\" is disabled or inactive; Play is ignored.",
                 gameObject().Path());
    return;
  }
  if (!_clip) {
    Log::Warning("AudioSource on \"{}\" has no clip to play.", gameObject().Path());
    return;
  }
  // Done while _paused still holds, so one-shots held until now are not credited with this frame.
  CatchUpAll();
  _paused = false;
  StartVoice(_main, *_clip, _loop, 1.0f);
  // Play also lifts a pause, so held one-shots resume along with the main voice.
  for (Voice& v : _oneShots) Send(v);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on \"{}\" is disabled or inactive; PlayOneShot is ignored.",
                 gameObject().Path());
    return;
  }
  // Ends voices that have run out, so their slots count as free in the search below.
  CatchUpAll();
  // Takes the first free slot, or else the voice started earliest: with all taken and start orders
  // 7, 5 and 9, the 5 is cut off.
  Voice* slot = &_oneShots[0];
  for (Voice& v : _oneShots) {
    if (!v.active) {
      slot = &v;
      break;
    }
    if (v.startOrder < slot->startOrder) slot = &v;
  }
  StartVoice(*slot, clip, false, Clamp01(volumeScale));
}

void AudioSource::Stop() {
  End(_main);
  for (Voice& v : _oneShots) End(v);
  _paused = false;
}

void AudioSource::Pause() {
  if (_paused) return;
  // Counts this frame's time before the pause, because CatchUp adds nothing once _paused is set.
  CatchUpAll();
  _paused = true;
  Send(_main);
  for (Voice& v : _oneShots) Send(v);
}

void AudioSource::UnPause() {
  if (!_paused) return;
  _paused = false;
  // Held until now: none of the current frame counts.
  const int64_t frame = Time::frameCount();
  _main.lastFrame = frame;
  for (Voice& v : _oneShots) v.lastFrame = frame;
  Send(_main);
  for (Voice& v : _oneShots) Send(v);
}

// ---- reading -------------------------------------------------------------------------------

bool AudioSource::isPlaying() const {
  if (_paused) return false;
  auto sounding = [this](const Voice& v) {
    // Adds the time not yet counted this frame, so the answer is the same before and after
    // SyncFrame.
    return v.active && (v.loop || v.elapsed + Uncounted(v) < v.clip->length());
  };
  if (sounding(_main)) return true;
  return std::any_of(_oneShots.begin(), _oneShots.end(), sounding);
}

float AudioSource::time() const {
  if (!_main.active) return 0.0f;
  const double length = _main.clip->length();
  const double t = _main.elapsed + Uncounted(_main);
  // The length test keeps fmod from dividing by zero and returning NaN.
  if (_main.loop) return length > 0 ? static_cast<float>(std::fmod(t, length)) : 0.0f;
  return t < length ? static_cast<float>(t) : 0.0f;
}

float AudioSource::audibleVolume() const {
  const AudioSystem* system = scene().FindSystem<AudioSystem>();
  return _volume * (system ? system->listenerGain() : 0.0f);
}

// ---- lifecycle -----------------------------------------------------------------------------

void AudioSource::OnEnable() {
  scene().System<AudioSystem>().Add(*this);
  if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
  // Ends the voices first, so none stays taken in the output's pool while the source is disabled.
  Stop();
  scene().System<AudioSystem>().Remove(*this);
}

// ---- the clock and the output ------------------------------------------------------------------

bool AudioSource::ShouldBeHeld() const {
  // Time scale 0 holds game-time sources only; a pause holds both kinds.
  return _paused || (!_realTime && Time::timeScale() <= 0);
}

float AudioSource::DevicePitch() const {
  // On a game-time source the output plays slowed down with the game, so what is heard keeps
  // pace with the count here. At time scale 0 the voice is held instead (a pitch must be > 0).
  const float scale = _realTime || Time::timeScale() <= 0 ? 1.0f : Time::timeScale();
  // Pitch 1.2 at time scale 0.5 plays at 0.6.
  return _pitch * scale;
}

bool AudioSource::HasDeviceVoice(const Voice& v) const {
  // A number from a closed output may belong to another sound in the new one, so the generation
  // must match too.
  return v.deviceVoice >= 0 && AudioDevice::isOpen() &&
         v.deviceGeneration == AudioDevice::generation();
}

double AudioSource::FrameSeconds() const {
  if (_realTime) return Time::unscaledDeltaTime();
  // Inside a physics step deltaTime reads the step length; the frame's own is this.
  if (Time::inFixedStep()) return Time::unscaledDeltaTime() * Time::timeScale();
  return Time::deltaTime();
}

double AudioSource::Uncounted(const Voice& v) const {
  // A voice whose lastFrame is the current frame has been counted already, or started in it, and
  // is owed nothing.
  if (!v.active || _paused || v.lastFrame >= Time::frameCount()) return 0.0;
  return FrameSeconds() * _pitch;
}

void AudioSource::CatchUp(Voice& v) {
  if (!v.active) return;
  const int64_t frame = Time::frameCount();
  if (v.lastFrame > frame) v.lastFrame = frame;  // the clock was reset under us (tests)
  // Makes repeated calls within a frame harmless, so any method may catch up before a change.
  if (v.lastFrame == frame) return;
  // Adds a single frame's time however old lastFrame is, so the count relies on a catch-up in each
  // frame.
  if (!_paused) v.elapsed += FrameSeconds() * _pitch;
  v.lastFrame = frame;
  const double length = v.clip->length();
  if (v.elapsed < length) return;
  if (v.loop && length > 0) {
    // Keeps the overshoot so that loops do not drift: 1.05 in a 1 second clip goes on from 0.05.
    v.elapsed = std::fmod(v.elapsed, length);
  } else {
    // A clip of zero length ends here even when looping.
    End(v);
  }
}

void AudioSource::CatchUpAll() {
  CatchUp(_main);
  for (Voice& v : _oneShots) CatchUp(v);
}

void AudioSource::StartVoice(Voice& v, const AudioClip& clip, bool loop, float volumeScale) {
  // Returns the old output voice to the pool before the reset below forgets its number.
  End(v);
  v = Voice{};
  v.clip = &clip;
  v.loop = loop;
  v.volumeScale = volumeScale;
  v.active = true;
  // Started during this frame: its playback counts from the next frame on.
  v.lastFrame = Time::frameCount();
  v.startOrder = _nextStartOrder++;
  scene().System<AudioSystem>().Add(*this);

  AudioBackend& output = AudioDevice::backend();
  v.deviceVoice = output.AcquireVoice();
  v.deviceGeneration = AudioDevice::generation();
  if (v.deviceVoice < 0) {
    static bool warned = false;
    if (!warned) {
      warned = true;
      Log::Warning("Audio: all {} voices are playing; further sounds are silent until one ends.",
                   AudioBackend::kVoiceCount);
    }
    // The voice stays active without an output voice: it is silent, but its time still runs and it
    // ends when due.
    return;
  }
  // What the output is told now is remembered, so that Send can skip values that have not changed.
  v.sentGain = _volume * volumeScale;
  v.sentPitch = DevicePitch();
  v.sentPaused = ShouldBeHeld();
  output.StartVoice(v.deviceVoice, clip, loop, v.sentGain, v.sentPitch, v.sentPaused);
}

void AudioSource::End(Voice& v) {
  // A voice number from a closed output is dropped without a release.
  if (HasDeviceVoice(v)) AudioDevice::backend().ReleaseVoice(v.deviceVoice);
  v.deviceVoice = -1;
  v.active = false;
}

void AudioSource::Send(Voice& v) {
  if (!v.active || !HasDeviceVoice(v)) return;
  AudioBackend& output = AudioDevice::backend();
  // The listener's gain is left out, as the output applies that to everything itself.
  const float gain = _volume * v.volumeScale;
  const float pitch = DevicePitch();
  const bool held = ShouldBeHeld();
  if (gain != v.sentGain) output.SetVoiceGain(v.deviceVoice, v.sentGain = gain);
  if (pitch != v.sentPitch) output.SetVoicePitch(v.deviceVoice, v.sentPitch = pitch);
  if (held != v.sentPaused) output.SetVoicePaused(v.deviceVoice, v.sentPaused = held);
}

void AudioSource::SyncFrame() {
  // Comes first so that a voice that has run out is released rather than updated. The sends then
  // pick up volume, pitch and time scale changes made since the last frame.
  CatchUpAll();
  Send(_main);
  for (Voice& v : _oneShots) Send(v);
}

}  // namespace pl
