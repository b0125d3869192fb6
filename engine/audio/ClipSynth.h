// Makes the game's sounds in code, so the game ships no audio files: the engine loop, the
// infraction buzz, the seat-belt click, the UI tap and the countdown beep. ClipLibrary calls
// these once, on first use; each is deterministic, so every run hears the same samples.
#pragma once

#include "engine/audio/AudioClip.h"

namespace pl {

class ClipSynth {
 public:
  static constexpr int kSampleRate = 44100;  // Hz, every clip
  // Firing pulses per second of the engine loop at pitch 1: a small four-cylinder petrol
  // engine at 1200 rpm. EngineSound's pitch scales this.
  static constexpr float kEngineFiringHz = 40.0f;
  // Every clip is normalised to this fraction of full scale, leaving headroom so that two
  // clips at full volume on top of each other stay clear of the 16-bit limit.
  static constexpr float kPeak = 0.8f;

  // 1 s; ends exactly where it begins, so it loops without a click.
  static AudioClip EngineLoop();
  // 0.5 s, a harsh low buzz for a penalty.
  static AudioClip Buzz();
  // 0.3 s, the two-stage click of a seat-belt tongue locking into its buckle.
  static AudioClip SeatBeltClick();
  // 0.06 s, a soft tick for UI presses.
  static AudioClip Tap();
  // 0.2 s, a clean 880 Hz tone for a countdown.
  static AudioClip Beep();
  // 8 s, loops without a seam: a light tune for the menus.
  static AudioClip MenuMusic();
  // 0.35 s, a bright rising chime: a result star popping in.
  static AudioClip StarPop();
};

}  // namespace pl
