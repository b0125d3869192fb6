/*
 * Steps a headless world in frames of 1/60 s and checks when sounds start, hold and end, both
 * through the source's own state and through the device's count of voices in use. Scenes are JSON
 * text and sources are reached by object path. FramesToEnd gives the frame a sound should end in,
 * so the timing tests typically step to one frame before it, see the sound still playing, then
 * step once more. The device, the listener volume and the time scale are static state shared by
 * all sources, which is why the fixture opens and closes the output around each test.
 */
#include <cmath>
#include <limits>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "tests/engine/audio/AudioWorld.h"

namespace pl {

// Plays its sibling source in its first Update and notes, from Update, the frame in which the
// sound was first seen to have ended: what the seat-belt button does.
class AudioTestPlayInUpdate : public Component {
 public:
  int64_t playedFrame = -1;
  int64_t endedFrame = -1;
  void Update() override {
    AudioSource& s = *GetComponent<AudioSource>();
    // The else keeps the end from being looked for in the very frame that started the sound, so
    // endedFrame is later than playedFrame once it is set.
    if (playedFrame < 0) {
      s.Play();
      playedFrame = Time::frameCount();
    } else if (endedFrame < 0 && !s.isPlaying()) {
      endedFrame = Time::frameCount();
    }
  }
};
PL_COMPONENT(AudioTestPlayInUpdate)

namespace {

constexpr const char* kSpeakerScene = R"({"objects": [
  {"name": "Ears", "components": [{"type": "AudioListener"}]},
  {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "seatbelt"}]}
]})";

class AudioSourceTest : public test::AudioWorld {};

TEST_F(AudioSourceTest, AClipEndsOnceItsLengthOfGameTimeHasPassed) {
  struct Case {
    const char* clip;
    float pitch;
  };
  for (const Case& c : {Case{"seatbelt", 1}, Case{"beep", 1}, Case{"buzz", 1}, Case{"tap", 1},
                        Case{"buzz", 2}, Case{"beep", 0.5f}}) {
    SCOPED_TRACE(std::string(c.clip) + " at pitch " + std::to_string(c.pitch));
    Load(kSpeakerScene);
    AudioSource& s = Source("Speaker");
    s.SetClip(&ClipLibrary::Get(c.clip));
    s.SetPitch(c.pitch);
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(AudioDevice::voicesInUse(), 1);
    // Pitch shortens or stretches the run: buzz (0.5 s) at pitch 2 takes 15 frames, beep (0.2 s)
    // at pitch 0.5 takes 24. A part frame counts as a whole one, so tap (0.06 s, 3.6 frames) takes
    // 4.
    const int frames = FramesToEnd(s.clip()->length(), c.pitch);
    Step(frames - 1);
    EXPECT_TRUE(s.isPlaying());
    // time() is the place in the clip, not the time elapsed: buzz at pitch 2 stands at 14 / 60 * 2
    // = 0.467 s after 14 frames.
    EXPECT_NEAR(s.time(), (frames - 1) / 60.0 * c.pitch, 1e-4);
    Step();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    EXPECT_EQ(AudioDevice::voicesInUse(), 0);
  }
}

TEST_F(AudioSourceTest, PlayedInAnUpdateItReadsEndedInTheUpdateItsLengthLater) {
  Load(R"({"objects": [{"name": "Button", "components": [
    {"type": "AudioSource", "clip": "seatbelt"}, {"type": "AudioTestPlayInUpdate"}]}]})");
  // Must exceed one frame to start plus 18 to end; otherwise endedFrame would still be -1 and the
  // difference meaningless.
  Step(40);
  auto& player = *Obj("Button").GetComponent<AudioTestPlayInUpdate>();
  EXPECT_EQ(player.endedFrame - player.playedFrame, FramesToEnd(0.3));
}

TEST_F(AudioSourceTest, ALoopingClipNeverEndsUntilStopped) {
  Load(kSpeakerScene);
  AudioSource& s = Source("Speaker");
  s.SetClip(&ClipLibrary::Get("engine"));
  s.SetLoop(true);
  s.Play();
  Step(60 * 10 + 7);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 7 / 60.0, 1e-3);  // ten whole passes, then 7 frames into the next
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(AudioDevice::voicesInUse(), 0);
}

TEST_F(AudioSourceTest, TurningLoopOffLetsTheCurrentPassFinish) {
  Load(kSpeakerScene);
  AudioSource& s = Source("Speaker");
  s.SetClip(&ClipLibrary::Get("engine"));
  s.SetLoop(true);
  s.Play();
  // The engine clip is 1 s long, so 90 frames are 1.5 passes and the second pass ends at frame
  // 120. The 29 frames below reach 119, still playing, and one more ends it.
  Step(90);  // half-way through the second pass
  s.SetLoop(false);
  Step(29);
  EXPECT_TRUE(s.isPlaying());
  Step();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, TimeScaleZeroHoldsGameTimeSoundsAndRealTimeOnesPlayOn) {
  for (bool realTime : {false, true}) {
    SCOPED_TRACE(realTime ? "real time" : "game time");
    // The real-time pass leaves through continue with the scale still at 0, so a pass placed after
    // it would depend on this reset.
    Time::SetTimeScale(1);
    Load(kSpeakerScene);
    AudioSource& s = Source("Speaker");
    s.SetRealTime(realTime);
    s.Play();
    Step(5);
    Time::SetTimeScale(0);
    // 18 + 60 = 78 frames, well beyond the clip's length: a sound that ignores the time scale must
    // be over by then, and one that obeys it must not have moved.
    Step(FramesToEnd(0.3) + 60);
    if (realTime) {
      EXPECT_FALSE(s.isPlaying());
      continue;
    }
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 5 / 60.0, 1e-4);
    Time::SetTimeScale(1);
    // The held frames do not count: 5 before the hold and 12 here make 17 of 18.
    Step(FramesToEnd(0.3) - 5 - 1);
    EXPECT_TRUE(s.isPlaying());
    Step();
    EXPECT_FALSE(s.isPlaying());
  }
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOnFromIt) {
  Load(kSpeakerScene);
  AudioSource& s = Source("Speaker");
  s.Play();
  Step(6);
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  // isPlaying() is false for a paused source as for an ended one; isPaused() and the voice still
  // held tell the two apart.
  EXPECT_TRUE(s.isPaused());
  Step(120);
  EXPECT_EQ(AudioDevice::voicesInUse(), 1);  // held, not released
  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 6 / 60.0, 1e-4);
  // 6 frames before the pause and 11 here make 17 of 18; the 120 paused frames add nothing.
  Step(FramesToEnd(0.3) - 6 - 1);
  EXPECT_TRUE(s.isPlaying());
  Step();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheClipAndCountAsPlaying) {
  Load(kSpeakerScene);
  AudioSource& s = Source("Speaker");
  s.PlayOneShot(ClipLibrary::Get("tap"));
  s.PlayOneShot(ClipLibrary::Get("beep"), 0.5f);
  EXPECT_EQ(AudioDevice::voicesInUse(), 2);
  Step(FramesToEnd(0.06));
  EXPECT_TRUE(s.isPlaying());  // the beep still sounds
  EXPECT_EQ(AudioDevice::voicesInUse(), 1);
  // The beep lasts 12 frames from its own start and 4 have gone by with the tap, so 8 remain.
  Step(FramesToEnd(0.2) - FramesToEnd(0.06));
  EXPECT_FALSE(s.isPlaying());

  // More one-shots than the source holds: the oldest give way, and Stop ends them all.
  for (int i = 0; i < AudioSource::kOneShotVoices + 3; ++i) s.PlayOneShot(ClipLibrary::Get("buzz"));
  s.Play();
  // The clip's voice is counted apart from the one-shots, so Play pushes none of them out. The
  // three extra one-shots add nothing to the count.
  EXPECT_EQ(AudioDevice::voicesInUse(), AudioSource::kOneShotVoices + 1);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(AudioDevice::voicesInUse(), 0);
}

TEST_F(AudioSourceTest, MoreSoundsThanOutputVoicesStaySilentButStillEndOnTime) {
  // The division rounds down, so one extra source already covers the remainder. With two, the last
  // source makes all its requests after kVoiceCount sounds have been asked for.
  const int sources = AudioBackend::kVoiceCount / AudioSource::kOneShotVoices + 2;
  std::string json = R"({"objects": [)";
  for (int i = 0; i < sources; ++i) {
    json += (i ? "," : "") + std::string(R"({"name": "S)") + std::to_string(i) +
            R"(", "components": [{"type": "AudioSource"}]})";
  }
  json += "]}";
  Load(json);
  LogCapture log;
  for (int i = 0; i < sources; ++i) {
    for (int k = 0; k < AudioSource::kOneShotVoices; ++k) {
      Source("S" + std::to_string(i)).PlayOneShot(ClipLibrary::Get("beep"));
    }
  }
  EXPECT_EQ(AudioDevice::voicesInUse(), AudioBackend::kVoiceCount);
  Step(FramesToEnd(0.2) - 1);
  // This source was served last, when no voices were left, yet it must report playing through
  // frame 11 of the beep's 12.
  EXPECT_TRUE(Source("S" + std::to_string(sources - 1)).isPlaying());
  Step();
  for (int i = 0; i < sources; ++i) EXPECT_FALSE(Source("S" + std::to_string(i)).isPlaying());
  EXPECT_EQ(AudioDevice::voicesInUse(), 0);
}

TEST_F(AudioSourceTest, ClosingTheOutputSilencesButKeepsTheTiming) {
  Load(kSpeakerScene);
  AudioSource& s = Source("Speaker");
  s.Play();
  Step(3);
  AudioDevice::Close();
  Step(3);
  EXPECT_TRUE(s.isPlaying());
  AudioDevice::OpenNull();
  // 3 frames open, 3 closed and 11 here make 17 of 18, so the time without an output counts in
  // full.
  Step(FramesToEnd(0.3) - 7);
  EXPECT_TRUE(s.isPlaying());
  Step();
  EXPECT_FALSE(s.isPlaying());
  s.Play();  // a fresh voice on the new output
  EXPECT_EQ(AudioDevice::voicesInUse(), 1);
}

TEST_F(AudioSourceTest, DisabledSourcesDoNotPlayAndDisablingStopsThem) {
  Load(R"({"objects": [
    {"name": "Auto", "active": false,
     "components": [{"type": "AudioSource", "clip": "engine", "loop": true, "playOnAwake": true}]},
    {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "beep"}]}
  ]})");
  AudioSource& manual = Source("Speaker");
  EXPECT_FALSE(manual.isPlaying());  // playOnAwake is off unless the scene says so
  manual.SetEnabled(false);
  LogCapture log;
  manual.Play();
  EXPECT_FALSE(manual.isPlaying());
  EXPECT_TRUE(log.Contains("AudioSource on \"Speaker\" is disabled or inactive; Play is ignored."));

  // Auto was loaded inactive, so its playOnAwake waits for this call. The sound starts inside
  // SetActive: no frame is stepped before the check. Switching it off below ends the sound just as
  // directly.
  Obj("Auto").SetActive(true);
  EXPECT_TRUE(Source("Auto").isPlaying());
  Step(10);
  Obj("Auto").SetActive(false);
  EXPECT_FALSE(Source("Auto").isPlaying());
  EXPECT_EQ(AudioDevice::voicesInUse(), 0);
}

TEST_F(AudioSourceTest, VolumeAndPitchAreClampedToWhatTheOutputTakes) {
  Load(kSpeakerScene);
  AudioSource& s = Source("Speaker");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float in, volume, pitch;
  };
  // One input goes to both setters, whose ranges differ: 1.7 becomes volume 1 but stays pitch 1.7.
  // NaN must land on the lower bound; plain range comparisons are false for NaN and would let it
  // through.
  for (const Case& c : {Case{-0.5f, 0, AudioSource::kMinPitch}, Case{0, 0, AudioSource::kMinPitch},
                        Case{0.4f, 0.4f, 0.4f}, Case{1, 1, 1}, Case{1.7f, 1, 1.7f},
                        Case{9, 1, AudioSource::kMaxPitch}, Case{nan, 0, AudioSource::kMinPitch}}) {
    SCOPED_TRACE(c.in);
    s.SetVolume(c.in);
    s.SetPitch(c.in);
    EXPECT_EQ(s.volume(), c.volume);
    EXPECT_EQ(s.pitch(), c.pitch);
  }
}

TEST_F(AudioSourceTest, SceneFieldsAreReadAndBadOnesNamed) {
  Load(R"({"objects": [{"name": "S", "components": [{"type": "AudioSource",
    "clip": "buzz", "loop": true, "volume": 0.25, "pitch": 1.5, "playOnAwake": false,
    "realTime": true}]}]})");
  AudioSource& s = Source("S");
  EXPECT_EQ(s.clip(), &ClipLibrary::Get("buzz"));
  EXPECT_TRUE(s.loop());
  EXPECT_EQ(s.volume(), 0.25f);
  EXPECT_EQ(s.pitch(), 1.5f);
  EXPECT_FALSE(s.playOnAwake());
  EXPECT_TRUE(s.realTime());

  struct Bad {
    const char* field;
    const char* message;
  };
  // Out-of-range numbers in a scene are refused with an error, unlike the setters, which clamp
  // them.
  for (
      const Bad& b : {
          Bad{R"("volume": 1.5)", R"(field "volume" expects a number from 0 to 1, got 1.5)"},
          Bad{R"("pitch": 0)", R"(field "pitch" expects a number from 0.05 to 4, got 0)"},
          Bad{R"("clip": "horn")",
              R"(field "clip" expects a clip name (one of engine, buzz, seatbelt, tap, beep, music, starPop) or null, got "horn")"},
      }) {
    SCOPED_TRACE(b.field);
    const std::string json =
        std::string(R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", )") +
        b.field + "}]}]}";
    try {
      Load(json);
      // A non-fatal failure, so the remaining bad fields are still tried.
      ADD_FAILURE() << "expected a content error";
    } catch (const ContentError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("test.json"), std::string::npos) << what;
      EXPECT_NE(what.find(b.message), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace pl
