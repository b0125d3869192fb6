/*
 * Checks which AudioListener hears and how that shapes the sound. Switching listeners or their
 * objects on and off picks at most one that hears; the device's listener gain follows from it and
 * the global volume, and a source's audible volume is its own volume times that gain. The tests
 * step a frame before reading gain or audible volume, while hears() is also read straight after a
 * switch.
 */
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "tests/engine/audio/AudioWorld.h"

namespace pl {
namespace {

// The driving scene's two cameras, each with its listener; the orbit rig starts switched off.
constexpr const char* kTwoCameras = R"({"objects": [
  {"name": "FollowCamera", "components": [{"type": "AudioListener"}]},
  {"name": "CarCamera", "components": [{"type": "AudioListener", "enabled": false}]},
  {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "engine", "loop": true,
                                      "volume": 0.8, "playOnAwake": true}]}
]})";

class AudioListenerTest : public test::AudioWorld {
 protected:
  // Joins the names with "+", so two listeners hearing at once would give "FollowCamera+CarCamera"
  // and fail every comparison with a single name.
  std::string WhoHears() {
    std::string who;
    for (const char* name : {"FollowCamera", "CarCamera"}) {
      if (Listener(name).hears()) who += (who.empty() ? "" : "+") + std::string(name);
    }
    return who.empty() ? "nobody" : who;
  }
};

TEST_F(AudioListenerTest, ExactlyTheEnabledListenerHears) {
  Load(kTwoCameras);
  AudioSource& speaker = Source("Speaker");
  Step();
  EXPECT_EQ(WhoHears(), "FollowCamera");
  EXPECT_FLOAT_EQ(speaker.audibleVolume(), 0.8f);
  EXPECT_FLOAT_EQ(AudioDevice::listenerGain(), 1.0f);

  // Showing the orbit view: the follow camera's listener off, the rig's on.
  Listener("FollowCamera").SetEnabled(false);
  Listener("CarCamera").SetEnabled(true);
  Step();
  EXPECT_EQ(WhoHears(), "CarCamera");
  EXPECT_FLOAT_EQ(speaker.audibleVolume(), 0.8f);

  // Both off: the sound runs on, unheard.
  Listener("CarCamera").SetEnabled(false);
  Step();
  EXPECT_EQ(WhoHears(), "nobody");
  EXPECT_EQ(speaker.audibleVolume(), 0.0f);
  EXPECT_EQ(AudioDevice::listenerGain(), 0.0f);
  // The source loops, so it cannot have stopped merely by reaching the end of its clip.
  EXPECT_TRUE(speaker.isPlaying());

  // An inactive camera object hears nothing either.
  Listener("FollowCamera").SetEnabled(true);
  Obj("FollowCamera").SetActive(false);
  Step();
  EXPECT_EQ(WhoHears(), "nobody");
  Obj("FollowCamera").SetActive(true);
  Step();
  EXPECT_EQ(WhoHears(), "FollowCamera");
  EXPECT_FLOAT_EQ(AudioDevice::listenerGain(), 1.0f);
}

TEST_F(AudioListenerTest, WithTwoSwitchedOnTheLaterOneHearsUntilItIsSwitchedOff) {
  Load(kTwoCameras);
  Listener("CarCamera").SetEnabled(true);
  EXPECT_EQ(WhoHears(), "CarCamera");
  // Switching off and on again makes this listener the latest one, so it takes over from
  // CarCamera, which stays enabled and gets the hearing back below.
  Listener("FollowCamera").SetEnabled(false);
  Listener("FollowCamera").SetEnabled(true);
  EXPECT_EQ(WhoHears(), "FollowCamera");
  Listener("FollowCamera").SetEnabled(false);
  EXPECT_EQ(WhoHears(), "CarCamera");
}

TEST_F(AudioListenerTest, GlobalVolumeIsClampedAndScalesWhatIsHeard) {
  Load(kTwoCameras);
  struct Case {
    float set, expected;
  };
  // Values outside 0 to 1 are clamped, so -1 gives 0 and 2 gives 1. At 0.3 the speaker is heard at
  // 0.8 * 0.3 = 0.24. Ending on 1 after 0 shows that silence can be undone.
  for (const Case& c : {Case{0.3f, 0.3f}, Case{-1, 0}, Case{2, 1}, Case{0, 0}, Case{1, 1}}) {
    SCOPED_TRACE(c.set);
    AudioListener::SetGlobalVolume(c.set);
    EXPECT_EQ(AudioListener::volume(), c.expected);
    Step();
    EXPECT_FLOAT_EQ(AudioDevice::listenerGain(), c.expected);
    EXPECT_FLOAT_EQ(Source("Speaker").audibleVolume(), 0.8f * c.expected);
  }
  // Kept across a scene load.
  AudioListener::SetGlobalVolume(0.5f);
  Load(kTwoCameras, "Other");
  Step();
  EXPECT_FLOAT_EQ(AudioDevice::listenerGain(), 0.5f);
}

}  // namespace
}  // namespace pl
