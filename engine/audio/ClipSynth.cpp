#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace pl {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRate = ClipSynth::kSampleRate;

// A small deterministic generator: the clips must be the same on every run and platform, which
// the standard distributions do not promise.
class Noise {
 public:
  explicit Noise(uint32_t seed) : _state(seed ? seed : 1) {}
  // Uniform in [-1, 1).
  double Next() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return static_cast<double>(_state) / 2147483648.0 - 1.0;
  }

 private:
  uint32_t _state;
};

int SamplesFor(double seconds) {
  return static_cast<int>(std::lround(seconds * kRate));
}

// Raised-cosine attack and release, so a one-shot starts and ends at silence instead of with a
// click.
void ApplyEdges(std::vector<double>& x, double attackSeconds, double releaseSeconds) {
  const int n = static_cast<int>(x.size());
  const int attack = std::max(1, SamplesFor(attackSeconds));
  const int release = std::max(1, SamplesFor(releaseSeconds));
  for (int i = 0; i < n; ++i) {
    double g = 1.0;
    if (i < attack) g *= 0.5 - 0.5 * std::cos(std::numbers::pi * i / attack);
    const int fromEnd = n - 1 - i;
    if (fromEnd < release) g *= 0.5 - 0.5 * std::cos(std::numbers::pi * fromEnd / release);
    x[i] *= g;
  }
}

std::vector<int16_t> ToPcm(const std::vector<double>& x) {
  double peak = 0;
  for (double v : x) peak = std::max(peak, std::abs(v));
  const double scale = peak > 0 ? ClipSynth::kPeak / peak : 0.0;
  std::vector<int16_t> pcm(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(x[i] * scale, -1.0, 1.0) * 32767.0));
  }
  return pcm;
}

// A clip whose samples are rendered from `wave` the first time they are asked for (a run
// without a sound device never renders any); its length is known before.
AudioClip Lazy(std::string name, int sampleCount, std::vector<double> (*wave)()) {
  return AudioClip(std::move(name), ClipSynth::kSampleRate, static_cast<size_t>(sampleCount),
                   [wave] { return ToPcm(wave()); });
}

// A struck metal part: a few inharmonic partials ringing down, and a burst of noise for the
// impact itself. Added into `x` from `start` seconds on.
void AddStrike(std::vector<double>& x, Noise& noise, double start, double gain, double baseHz,
               double decaySeconds) {
  static constexpr double kRatios[] = {1.0, 1.47, 2.09, 2.81};
  static constexpr double kAmps[] = {1.0, 0.7, 0.5, 0.35};
  const int first = SamplesFor(start);
  for (int i = first; i < static_cast<int>(x.size()); ++i) {
    const double d = (i - first) / kRate;
    const double onset = std::min(1.0, d / 0.0003);  // 0.3 ms: sharp, but not a step
    double ring = 0;
    for (int p = 0; p < 4; ++p) ring += kAmps[p] * std::sin(kTwoPi * baseHz * kRatios[p] * d);
    const double impact = 0.6 * noise.Next() * std::exp(-d / 0.002);
    x[i] += gain * onset * (ring * std::exp(-d / decaySeconds) + impact);
  }
}

}  // namespace

static std::vector<double> EngineLoopWave() {
  // One second holds a whole number of crank turns (20) and firing pulses (40), and every
  // partial below is a multiple of the crank rate, so the last sample leads into the first.
  const int n = ClipSynth::kSampleRate;
  const double crankHz = ClipSynth::kEngineFiringHz / 2.0;
  Noise noise(0x5eed1u);

  // The crank's harmonic series: the firing orders (even multiples) carry the note; the odd ones
  // are the slight unevenness between cylinders that makes a small engine burble. A broad
  // exhaust resonance near 320 Hz gives the body; the top is rolled off like a muffler.
  std::vector<double> tone(n, 0.0);
  for (int k = 1; k <= 60; ++k) {
    const double hz = crankHz * k;
    const double order = k / 2.0;
    double amp = (k % 2 == 0 ? 1.0 : 0.28) / std::pow(order, 0.85);
    amp *= 1.0 + 1.2 * std::exp(-std::pow((hz - 320.0) / 120.0, 2.0));
    if (hz > 900.0) amp *= std::exp(-(hz - 900.0) / 300.0);
    const double phase = (noise.Next() + 1.0) * std::numbers::pi;
    const double step = kTwoPi * hz / kRate;
    for (int i = 0; i < n; ++i) tone[i] += amp * std::sin(step * i + phase);
  }
  double tonePeak = 0;
  for (double v : tone) tonePeak = std::max(tonePeak, std::abs(v));

  // Combustion roar: low-passed noise, filtered around the loop twice so that the filter state
  // at the seam is the one the end leaves behind.
  std::vector<double> white(n);
  for (double& w : white) w = noise.Next();
  std::vector<double> roar(n);
  const double a = 1.0 - std::exp(-kTwoPi * 1200.0 / kRate);
  double y = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < n; ++i) roar[i] = y += a * (white[i] - y);
  }
  double roarRms = 0;
  for (double v : roar) roarRms += v * v;
  roarRms = std::sqrt(roarRms / n);

  // The roar comes in pulses, one per firing, each cycle a little stronger or weaker than the
  // last; the cycle gains wrap around, so the seam is just another pair of neighbours.
  const int cycles = static_cast<int>(ClipSynth::kEngineFiringHz);
  std::vector<double> cycleGain(cycles);
  for (double& g : cycleGain) g = 0.75 + 0.25 * noise.Next();

  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) {
    const double cyclePos = ClipSynth::kEngineFiringHz * i / kRate;
    const int c = static_cast<int>(cyclePos) % cycles;
    const double frac = cyclePos - std::floor(cyclePos);
    const double blend = 0.5 - 0.5 * std::cos(std::numbers::pi * frac);
    const double gain = cycleGain[c] * (1 - blend) + cycleGain[(c + 1) % cycles] * blend;
    const double pulse = std::pow(0.5 + 0.5 * std::cos(kTwoPi * frac), 6.0);
    const double v = tone[i] / tonePeak + 0.3 * gain * pulse * roar[i] / roarRms;
    x[i] = std::tanh(1.3 * v);  // a touch of saturation: the growl of a working engine
  }
  return x;
}

static std::vector<double> BuzzWave() {
  // Two detuned square waves, summed from their odd harmonics up to 6 kHz so nothing aliases;
  // the 7 Hz beat between them makes the buzz rasp.
  const int n = SamplesFor(0.5);
  std::vector<double> x(n, 0.0);
  for (double f : {140.0, 147.0}) {
    for (int m = 1; f * m < 6000.0; m += 2) {
      const double step = kTwoPi * f * m / kRate;
      for (int i = 0; i < n; ++i) x[i] += std::sin(step * i) / m;
    }
  }
  for (double& v : x) v = std::tanh(0.8 * v);
  ApplyEdges(x, 0.008, 0.06);
  return x;
}

static std::vector<double> SeatBeltClickWave() {
  // The tongue striking the latch, then the latch snapping shut a tenth of a second later.
  const int n = SamplesFor(0.3);
  std::vector<double> x(n, 0.0);
  Noise noise(0xb0c1eu);
  AddStrike(x, noise, 0.004, 0.8, 2600.0, 0.009);
  AddStrike(x, noise, 0.115, 1.0, 1900.0, 0.012);
  ApplyEdges(x, 0.001, 0.02);
  return x;
}

static std::vector<double> TapWave() {
  const int n = SamplesFor(0.06);
  std::vector<double> x(n, 0.0);
  Noise noise(0x7a9u);
  AddStrike(x, noise, 0.001, 1.0, 1400.0, 0.006);
  ApplyEdges(x, 0.001, 0.01);
  return x;
}

static std::vector<double> BeepWave() {
  const int n = SamplesFor(0.2);
  std::vector<double> x(n);
  const double step = kTwoPi * 880.0 / kRate;
  for (int i = 0; i < n; ++i) {
    x[i] = std::sin(step * i) + 0.2 * std::sin(2 * step * i) + 0.05 * std::sin(3 * step * i);
  }
  ApplyEdges(x, 0.004, 0.04);
  return x;
}

namespace {

double NoteHz(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A note added into the loop `x` from `start` seconds on; what rings past the end of the loop
// comes back in at its start, so the loop has no seam.
void AddNote(std::vector<double>& x, double start, double hz, double gain, double decaySeconds,
             double h2, double h3) {
  const int n = static_cast<int>(x.size());
  const int first = SamplesFor(start);
  const int length = SamplesFor(decaySeconds * 6);
  for (int j = 0; j < length; ++j) {
    const double d = j / kRate;
    const double attack = std::min(1.0, d / 0.006);
    const double w = kTwoPi * hz * d;
    const double v = std::sin(w) + h2 * std::sin(2 * w) + h3 * std::sin(3 * w);
    x[(first + j) % n] += gain * attack * std::exp(-d / decaySeconds) * v;
  }
}

}  // namespace

static std::vector<double> MenuMusicWave() {
  // Four bars of C, A minor, F and G at 120 beats a minute: a plucked arpeggio in eighths over
  // a soft bass on the first and third beats, and a quiet tick on the off-beats.
  constexpr double kBeat = 0.5;  // seconds
  constexpr int kChords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  constexpr int kBass[4] = {48, 45, 41, 43};
  constexpr int kPattern[8] = {0, 1, 2, 1, 3, 2, 1, 2};  // 3: the root an octave up
  std::vector<double> x(SamplesFor(16 * kBeat), 0.0);
  Noise noise(0x5eedu);
  for (int bar = 0; bar < 4; ++bar) {
    const double barStart = bar * 4 * kBeat;
    for (int e = 0; e < 8; ++e) {
      const int step = kPattern[e];
      const int midi = step == 3 ? kChords[bar][0] + 12 : kChords[bar][step];
      AddNote(x, barStart + e * kBeat / 2, NoteHz(midi), e == 0 ? 0.55 : 0.42, 0.28, 0.3, 0.1);
    }
    for (int b : {0, 2}) AddNote(x, barStart + b * kBeat, NoteHz(kBass[bar]), 0.8, 0.6, 0.25, 0.0);
    for (int b = 0; b < 4; ++b) {
      const int first = SamplesFor(barStart + (b + 0.5) * kBeat);
      double previous = 0;
      for (int j = 0; j < SamplesFor(0.04); ++j) {
        const double white = noise.Next();
        x[first + j] += 0.12 * (white - previous) * std::exp(-(j / kRate) / 0.008);
        previous = white;
      }
    }
  }
  return x;
}

static std::vector<double> StarPopWave() {
  const int n = SamplesFor(0.35);
  std::vector<double> x(n);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // A quick glide up a fifth, then a bell-like ring that dies away.
    const double hz = 988.0 * (1.0 + 0.5 * std::min(t / 0.05, 1.0));
    phase += kTwoPi * hz / kRate;
    x[i] = (std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.12 * std::sin(3.01 * phase)) *
           std::exp(-t * 11.0);
  }
  ApplyEdges(x, 0.002, 0.03);
  return x;
}

AudioClip ClipSynth::EngineLoop() {
  return Lazy("engine", kSampleRate, &EngineLoopWave);
}

AudioClip ClipSynth::Buzz() {
  return Lazy("buzz", SamplesFor(0.5), &BuzzWave);
}

AudioClip ClipSynth::SeatBeltClick() {
  return Lazy("seatbelt", SamplesFor(0.3), &SeatBeltClickWave);
}

AudioClip ClipSynth::Tap() {
  return Lazy("tap", SamplesFor(0.06), &TapWave);
}

AudioClip ClipSynth::Beep() {
  return Lazy("beep", SamplesFor(0.2), &BeepWave);
}

AudioClip ClipSynth::MenuMusic() {
  return Lazy("music", SamplesFor(16 * 0.5), &MenuMusicWave);
}

AudioClip ClipSynth::StarPop() {
  return Lazy("starPop", SamplesFor(0.35), &StarPopWave);
}

}  // namespace pl
