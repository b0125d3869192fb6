#include "engine/audio/AudioClip.h"

#include <atomic>
#include <stdexcept>

namespace pl {
namespace {
std::atomic<uint64_t> g_nextClipId{1};
}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples)
    : _name(std::move(name)),
      _sampleRate(sampleRate),
      _samples(std::move(samples)),
      _id(g_nextClipId++) {
  if (_sampleRate <= 0) {
    throw std::invalid_argument("AudioClip \"" + _name + "\": sample rate must be positive, got " +
                                std::to_string(_sampleRate));
  }
  _length = static_cast<double>(_samples.size()) / _sampleRate;
}

}  // namespace pl
