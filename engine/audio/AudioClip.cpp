/*
 * Holds a clip's samples, given at once or rendered on first request. Both constructors settle
 * name, rate, count and length up front, so timing never needs a render. Copies of a clip share
 * one Samples block and one id, so a render serves them all.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace pl {
namespace {
std::atomic<uint64_t> g_nextClipId{1};
}  // namespace

struct AudioClip::Samples {
  std::once_flag once;
  std::function<std::vector<int16_t>()> render;
  std::vector<int16_t> pcm;
};

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples)
    : AudioClip(std::move(name), sampleRate, samples.size(), nullptr) {
  _samples->pcm = std::move(samples);
}

AudioClip::AudioClip(std::string name, int sampleRate, size_t sampleCount,
                     std::function<std::vector<int16_t>()> render)
    : _name(std::move(name)),
      _sampleRate(sampleRate),
      _samples(std::make_shared<Samples>()),
      _sampleCount(sampleCount),
      _id(g_nextClipId++) {
  // Checked before the rate divides the count below: 22050 samples at 44100 Hz give 0.5 seconds.
  if (_sampleRate <= 0) {
    throw std::invalid_argument("AudioClip \"" + _name + "\": sample rate must be positive, got " +
                                std::to_string(_sampleRate));
  }
  _samples->render = std::move(render);
  _length = static_cast<double>(_sampleCount) / _sampleRate;
}

const std::vector<int16_t>& AudioClip::samples() const {
  Samples& s = *_samples;
  // Concurrent first callers wait for one render. If it throws, the flag stays unset and the next
  // call tries again.
  std::call_once(s.once, [&] {
    if (!s.render) return;
    std::vector<int16_t> pcm = s.render();
    if (pcm.size() != _sampleCount) {
      throw std::logic_error("AudioClip \"" + _name + "\": rendered " + std::to_string(pcm.size()) +
                             " samples, expected " + std::to_string(_sampleCount));
    }
    s.pcm = std::move(pcm);
    // Frees whatever the render function captured.
    s.render = nullptr;
  });
  return s.pcm;
}

}  // namespace pl
