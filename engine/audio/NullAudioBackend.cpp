/*
 * Hands out voice slots and notes only whether each was started or paused. A voice counts as
 * sounding from StartVoice until it is paused or released; clip length and the loop flag are
 * ignored.
 */
#include "engine/audio/NullAudioBackend.h"

namespace pl {

int NullAudioBackend::AcquireVoice() {
  for (int i = 0; i < kVoiceCount; ++i) {
    if (!_voices[i].inUse) {
      _voices[i] = Voice{.inUse = true};
      return i;
    }
  }
  return -1;
}

void NullAudioBackend::ReleaseVoice(int voice) {
  // Releasing the -1 of a failed AcquireVoice, or the same voice twice, fails Valid and changes
  // nothing.
  if (Valid(voice)) _voices[voice] = Voice{};
}

void NullAudioBackend::StartVoice(int voice, const AudioClip&, bool, float, float, bool paused) {
  if (!Valid(voice)) return;
  _voices[voice].started = true;
  _voices[voice].paused = paused;
}

void NullAudioBackend::SetVoiceGain(int, float) {}
void NullAudioBackend::SetVoicePitch(int, float) {}
void NullAudioBackend::SetVoiceLoop(int, bool) {}

void NullAudioBackend::SetVoicePaused(int voice, bool paused) {
  if (Valid(voice)) _voices[voice].paused = paused;
}

bool NullAudioBackend::IsVoiceSounding(int voice) const {
  return Valid(voice) && _voices[voice].started && !_voices[voice].paused;
}

int NullAudioBackend::voicesInUse() const {
  int n = 0;
  for (const Voice& v : _voices) n += v.inUse ? 1 : 0;
  return n;
}

}  // namespace pl
