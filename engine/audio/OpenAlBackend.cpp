/*
 * Plays clips through a fixed set of OpenAL sources; a voice number is an index into _sources, and
 * _inUse marks the ones handed out. Open makes the device, context, sources and buffers in that
 * order, since each step needs the one before. StartVoice then attaches a clip's cached buffer to
 * a source and plays it. Voice calls with a number that is out of range or not acquired do
 * nothing.
 */
#include "engine/audio/OpenAlBackend.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLibrary.h"

namespace pl {

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(std::string& error) {
  // A failing step returns nullptr and drops this object, whose destructor frees whatever was made
  // up to then.
  auto b = std::make_unique<OpenAlBackend>(Key{});
  b->_device = alcOpenDevice(nullptr);
  if (!b->_device) {
    error = "no OpenAL output device could be opened";
    return nullptr;
  }
  b->_context = alcCreateContext(b->_device, nullptr);
  if (!b->_context || !alcMakeContextCurrent(b->_context)) {
    error = "OpenAL could not create a context on \"" +
            std::string(alcGetString(b->_device, ALC_DEVICE_SPECIFIER)) + "\"";
    return nullptr;
  }
  b->_name = alcGetString(b->_device, ALC_DEVICE_SPECIFIER);
  // Reading the error also clears it, so the check below sees only what alGenSources did.
  alGetError();
  alGenSources(kVoiceCount, b->_sources.data());
  if (alGetError() != AL_NO_ERROR) {
    // Zeroed names tell the destructor that there are no sources to stop or delete.
    b->_sources = {};
    error = "OpenAL could not make " + std::to_string(kVoiceCount) + " sources";
    return nullptr;
  }
  for (ALuint s : b->_sources) {
    // Every sound plays at the listener: no distance fall-off, no panning.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0, 0, 0);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0);
  }
  // Uploading the library now keeps buffer creation out of the frames that first play a clip.
  b->_buffers.reserve(ClipLibrary::All().size() + 8);
  for (const AudioClip* clip : ClipLibrary::All()) b->BufferFor(*clip);
  // OpenAL holds an error until it is read, so one check covers the source settings and the
  // uploads above.
  if (alGetError() != AL_NO_ERROR) {
    error = "OpenAL could not take the clips' samples";
    return nullptr;
  }
  return b;
}

OpenAlBackend::~OpenAlBackend() {
  if (_context) {
    // The al calls below act on the current context. Sources go before buffers because a buffer
    // still attached to a source cannot be deleted.
    alcMakeContextCurrent(_context);
    for (ALuint s : _sources) {
      if (s) alSourceStop(s);
    }
    if (_sources[0]) alDeleteSources(kVoiceCount, _sources.data());
    for (const auto& [id, buffer] : _buffers) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_context);
  }
  if (_device) alcCloseDevice(_device);
}

ALuint OpenAlBackend::BufferFor(const AudioClip& clip) {
  // Clips are matched by id, not by address, so a second clip object with the same id would reuse
  // the samples uploaded first.
  for (const auto& [id, buffer] : _buffers) {
    if (id == clip.id()) return buffer;
  }
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, clip.samples().data(),
               static_cast<ALsizei>(clip.samples().size() * sizeof(int16_t)), clip.sampleRate());
  _buffers.emplace_back(clip.id(), buffer);
  return buffer;
}

int OpenAlBackend::AcquireVoice() {
  for (int i = 0; i < kVoiceCount; ++i) {
    if (!_inUse[i]) {
      _inUse[i] = true;
      return i;
    }
  }
  return -1;
}

void OpenAlBackend::ReleaseVoice(int voice) {
  if (!Valid(voice)) return;
  alSourceStop(_sources[voice]);
  // Detaches the clip, so an idle source holds no buffer.
  alSourcei(_sources[voice], AL_BUFFER, 0);
  _inUse[voice] = false;
}

void OpenAlBackend::StartVoice(int voice, const AudioClip& clip, bool loop, float gain, float pitch,
                               bool paused) {
  if (!Valid(voice)) return;
  const ALuint s = _sources[voice];
  // A playing or paused source refuses a new buffer, so it is stopped first.
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
  alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(s, AL_GAIN, gain);
  alSourcef(s, AL_PITCH, pitch);
  alSourcePlay(s);
  // Pausing affects only a playing source, hence play first and pause after.
  if (paused) alSourcePause(s);
}

void OpenAlBackend::SetVoiceGain(int voice, float gain) {
  if (Valid(voice)) alSourcef(_sources[voice], AL_GAIN, gain);
}

void OpenAlBackend::SetVoicePitch(int voice, float pitch) {
  if (Valid(voice)) alSourcef(_sources[voice], AL_PITCH, pitch);
}

void OpenAlBackend::SetVoiceLoop(int voice, bool loop) {
  if (Valid(voice)) alSourcei(_sources[voice], AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlBackend::SetVoicePaused(int voice, bool paused) {
  if (!Valid(voice)) return;
  ALint state = 0;
  alGetSourcei(_sources[voice], AL_SOURCE_STATE, &state);
  if (paused && state == AL_PLAYING) alSourcePause(_sources[voice]);
  // Only a paused source is resumed: alSourcePlay would restart a playing one from the beginning
  // and replay one that had finished.
  if (!paused && state == AL_PAUSED) alSourcePlay(_sources[voice]);
}

bool OpenAlBackend::IsVoiceSounding(int voice) const {
  if (!Valid(voice)) return false;
  ALint state = 0;
  alGetSourcei(_sources[voice], AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

int OpenAlBackend::voicesInUse() const {
  return static_cast<int>(std::count(_inUse.begin(), _inUse.end(), true));
}

void OpenAlBackend::SetListenerGain(float gain) {
  alListenerf(AL_GAIN, gain);
}

float OpenAlBackend::listenerGain() const {
  ALfloat gain = 0;
  alGetListenerf(AL_GAIN, &gain);
  return gain;
}

}  // namespace pl
