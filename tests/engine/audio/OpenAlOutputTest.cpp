#include <cstdlib>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/time/Time.h"
#include "tests/engine/audio/AudioWorld.h"

namespace pl {
namespace {

// The OpenAL path itself, on OpenAL Soft's own silent driver, so no sound card is needed.
class OpenAlOutputTest : public test::AudioWorld {
 protected:
  void SetUp() override {
    AudioWorld::SetUp();
    // Read by OpenAL Soft when it first starts; no other test opens OpenAL.
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (!AudioDevice::OpenSystem()) GTEST_SKIP() << "OpenAL Soft's null driver is not available";
  }
};

TEST_F(OpenAlOutputTest, PlaysHoldsAndReleasesVoicesOnOpenAl) {
  ASSERT_FALSE(AudioDevice::isNull());
  EXPECT_NE(AudioDevice::name(), "null");
  Load(R"({"objects": [
    {"name": "Ears", "components": [{"type": "AudioListener"}]},
    {"name": "Car", "components": [{"type": "AudioSource", "clip": "engine", "loop": true}]},
    {"name": "Button", "components": [{"type": "AudioSource", "clip": "beep"}]}
  ]})");
  AudioSource& engine = Source("Car");
  engine.Play();
  AudioListener::SetGlobalVolume(0.5f);
  Step();
  EXPECT_EQ(AudioDevice::voicesSounding(), 1);
  EXPECT_FLOAT_EQ(AudioDevice::listenerGain(), 0.5f);

  // A paused game holds the voice on the device as well as in the count.
  Time::SetTimeScale(0);
  Step();
  EXPECT_EQ(AudioDevice::voicesSounding(), 0);
  EXPECT_EQ(AudioDevice::voicesInUse(), 1);
  EXPECT_TRUE(engine.isPlaying());
  Time::SetTimeScale(1);
  Step();
  EXPECT_EQ(AudioDevice::voicesSounding(), 1);

  AudioSource& beep = Source("Button");
  beep.Play();
  EXPECT_EQ(AudioDevice::voicesInUse(), 2);
  Step(FramesToEnd(beep.clip()->length()));
  EXPECT_FALSE(beep.isPlaying());
  EXPECT_EQ(AudioDevice::voicesInUse(), 1);

  Listener("Ears").SetEnabled(false);
  Step();
  EXPECT_EQ(AudioDevice::listenerGain(), 0.0f);
  engine.Stop();
  EXPECT_EQ(AudioDevice::voicesInUse(), 0);
  EXPECT_EQ(AudioDevice::voicesSounding(), 0);
}

}  // namespace
}  // namespace pl
