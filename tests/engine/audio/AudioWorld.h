// Headless world for the audio tests: the null output, full global volume, and helpers to
// reach a scene's sources and listeners by object path.
#pragma once

#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "support/World.h"

namespace pl::test {

class AudioWorld : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    AudioDevice::OpenNull();
    AudioListener::SetGlobalVolume(1);
  }
  void TearDown() override {
    World::TearDown();
    AudioDevice::Close();
    AudioListener::SetGlobalVolume(1);
  }

  AudioSource& Source(std::string_view path) { return *Obj(path).GetComponent<AudioSource>(); }
  AudioListener& Listener(std::string_view path) {
    return *Obj(path).GetComponent<AudioListener>();
  }

  // Frames of 1/60 s a clip of `seconds` plays for at `pitch`: it still plays after one frame
  // fewer and has ended after this many.
  static int FramesToEnd(double seconds, double pitch = 1.0) {
    return static_cast<int>(std::ceil(seconds / pitch * 60.0 - 1e-6));
  }
};

}  // namespace pl::test
