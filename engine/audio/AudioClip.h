// A sound held in memory: mono 16-bit PCM at a sample rate. The game's clips are synthesised in
// code by ClipSynth and handed out by name by ClipLibrary; AudioSource plays them. A clip never
// changes once made, so the audio device may keep its own copy of the samples. A clip may be
// made from a render function instead of samples: its length is known at once, its samples are
// rendered the first time they are asked for (only a sound device asks), once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pl {

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples);
  // `render` must return exactly `sampleCount` samples.
  AudioClip(std::string name, int sampleRate, size_t sampleCount,
            std::function<std::vector<int16_t>()> render);

  const std::string& name() const { return _name; }
  int sampleRate() const { return _sampleRate; }  // Hz
  int channels() const { return 1; }
  size_t sampleCount() const { return _sampleCount; }
  double length() const { return _length; }  // seconds of playback at pitch 1
  const std::vector<int16_t>& samples() const;
  // Unique for the run of the program, so a device buffer made for a clip that is gone can
  // never be taken for a new clip at the same address.
  uint64_t id() const { return _id; }

 private:
  std::string _name;
  int _sampleRate;
  struct Samples;  // rendered once, on first use
  std::shared_ptr<Samples> _samples;
  size_t _sampleCount;
  double _length;
  uint64_t _id;
};

}  // namespace pl
