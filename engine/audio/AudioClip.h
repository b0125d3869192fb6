// A sound held in memory: mono 16-bit PCM at a sample rate. The game's clips are synthesised in
// code by ClipSynth and handed out by name by ClipLibrary; AudioSource plays them. A clip never
// changes once made, so the audio device may keep its own copy of the samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pl {

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples);

  const std::string& name() const { return _name; }
  int sampleRate() const { return _sampleRate; }  // Hz
  int channels() const { return 1; }
  size_t sampleCount() const { return _samples.size(); }
  double length() const { return _length; }  // seconds of playback at pitch 1
  const std::vector<int16_t>& samples() const { return _samples; }
  // Unique for the run of the program, so a device buffer made for a clip that is gone can
  // never be taken for a new clip at the same address.
  uint64_t id() const { return _id; }

 private:
  std::string _name;
  int _sampleRate;
  std::vector<int16_t> _samples;
  double _length;
  uint64_t _id;
};

}  // namespace pl
