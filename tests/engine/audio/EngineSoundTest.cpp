#include <cmath>
#include <string>

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/EngineSound.h"
#include "engine/audio/EngineSpeedSource.h"
#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "tests/engine/audio/AudioWorld.h"

namespace pl {

// Stands in for the vehicle physics: an engine speed and a volume limit set by the test.
class AudioTestVehicle : public Component, public EngineSpeedSource {
 public:
  float speed01 = 0;
  float maxEngineSoundVolume = 1;
  // Makes the fields settable from scene text. The scenes here leave them out, so each vehicle
  // starts at speed 0 with limit 1.
  static void Describe(Fields<AudioTestVehicle>& f) {
    f.Field("speed01", &AudioTestVehicle::speed01);
    f.Field("maxEngineSoundVolume", &AudioTestVehicle::maxEngineSoundVolume);
  }
  float engineSpeed01() const override { return speed01; }
  float engineSoundVolumeLimit() const override { return maxEngineSoundVolume; }
};
PL_COMPONENT(AudioTestVehicle)

// Lowers the vehicle's limit in its LateUpdate on a chosen frame, as a stop event raised late
// in the frame would.
class AudioTestLateLimiter : public Component {
 public:
  int64_t onFrame = -1;
  void LateUpdate() override {
    // The limiter sits on the car itself, so the lookup has to start at its own object before
    // going up to parents.
    if (Time::frameCount() == onFrame)
      GetComponentInParent<AudioTestVehicle>()->maxEngineSoundVolume = 0;
  }
};
PL_COMPONENT(AudioTestLateLimiter)

namespace {

// The engine sound beside its source on the car itself, or on a child with its source below it.
// The limiter comes after the engine sound, so only the execution order runs it first.
const char* const kPlacements[] = {
    R"({"objects": [{"name": "Car", "components": [
        {"type": "AudioTestVehicle"}, {"type": "AudioSource"}, {"type": "EngineSound"},
        {"type": "AudioTestLateLimiter"}]}]})",
    R"({"objects": [{"name": "Car", "components": [{"type": "AudioTestVehicle"}],
        "children": [{"name": "Engine", "components": [{"type": "EngineSound"}],
          "children": [{"name": "Exhaust", "components": [{"type": "AudioSource"}]}]}]}]})",
};

class EngineSoundTest : public test::AudioWorld {
 protected:
  AudioTestVehicle& Vehicle() { return *Obj("Car").GetComponent<AudioTestVehicle>(); }
  // Has to search the car itself as well as its children, since the first placement puts the
  // engine sound on the car.
  EngineSound& Engine() { return *Obj("Car").GetComponentInChildren<EngineSound>(); }
};

TEST_F(EngineSoundTest, LoopsTheEngineClipWithPitchFollowingEngineSpeed) {
  for (const char* scene : kPlacements) {
    SCOPED_TRACE(scene);
    Load(scene);
    Step();
    AudioSource* source = Engine().source();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip(), &ClipLibrary::Get("engine"));
    EXPECT_TRUE(source->loop());
    EXPECT_TRUE(source->isPlaying());

    const EngineSound& e = Engine();
    struct Case {
      float speed, pitch;
    };
    // Pitch runs in a straight line from idle to redline, so speed 0.5 gives their mean. Speeds
    // outside 0 to 1 are held at the ends: -3 sounds like 0 and 7 like 1.
    for (const Case& c : {Case{0, e.idlePitch}, Case{1, e.redlinePitch},
                          Case{0.5f, (e.idlePitch + e.redlinePitch) / 2}, Case{-3, e.idlePitch},
                          Case{7, e.redlinePitch}}) {
      SCOPED_TRACE(c.speed);
      Vehicle().speed01 = c.speed;
      Step();
      EXPECT_FLOAT_EQ(source->pitch(), c.pitch);
    }
    // Ten seconds; the 1 s clip played once at pitch 1 would be over after 60 frames.
    Step(600);
    EXPECT_TRUE(source->isPlaying());
  }
}

TEST_F(EngineSoundTest, VolumeRisesWithEngineSpeedButNeverAboveTheVehicleLimit) {
  Load(kPlacements[0]);
  const EngineSound& e = Engine();
  const float mid = (e.idleVolume + e.redlineVolume) / 2;
  struct Case {
    float speed, limit, volume;
  };
  // The limit only caps the volume that speed asks for. At speed 0 a limit of 0.85 leaves the idle
  // volume alone, at speed 1 it cuts the volume to 0.85, a limit of 5 raises nothing, and -1
  // counts as 0.
  for (const Case& c : {Case{0, 1, e.idleVolume}, Case{1, 1, e.redlineVolume}, Case{0.5f, 1, mid},
                        Case{1, 0.85f, 0.85f}, Case{0, 0.85f, e.idleVolume}, Case{1, 0, 0},
                        Case{0.5f, 0.3f, 0.3f}, Case{1, 5, e.redlineVolume}, Case{1, -1, 0}}) {
    SCOPED_TRACE(std::to_string(c.speed) + " / " + std::to_string(c.limit));
    Vehicle().speed01 = c.speed;
    Vehicle().maxEngineSoundVolume = c.limit;
    Step();
    EXPECT_FLOAT_EQ(e.source()->volume(), c.volume);
    // A volume of 0 must not end the sound, or nothing would be left to grow louder when the limit
    // rises again.
    EXPECT_TRUE(e.source()->isPlaying());
  }
}

TEST_F(EngineSoundTest, ALimitLoweredLateInAFrameIsObeyedInThatFrame) {
  Load(kPlacements[0]);
  Vehicle().speed01 = 1;
  Step(3);
  ASSERT_GT(Engine().source()->volume(), 0);
  // The next Step runs the frame after the current one, so the limiter acts in exactly that frame.
  Obj("Car").GetComponent<AudioTestLateLimiter>()->onFrame = Time::frameCount() + 1;
  Step();
  // Had the engine sound set its volume before the limiter ran, the old volume would still stand
  // here until the following frame.
  EXPECT_EQ(Engine().source()->volume(), 0.0f);
}

TEST_F(EngineSoundTest, SwitchingItOffStopsTheSoundAndOnStartsItAgain) {
  Load(kPlacements[1]);
  Step();
  AudioSource& source = *Engine().source();
  Engine().SetEnabled(false);
  EXPECT_FALSE(source.isPlaying());
  // Frames go by to show that no later update starts the sound again while the component is off.
  Step(5);
  EXPECT_FALSE(source.isPlaying());
  Engine().SetEnabled(true);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(EngineSoundTest, AMissingVehicleOrSourceIsLoggedWithTheObjectAndTheFix) {
  struct Case {
    const char* scene;
    const char* message;
  };
  for (
      const Case& c : {
          Case{
              R"({"objects": [{"name": "Car", "components": [{"type": "AudioSource"}, {"type": "EngineSound"}]}]})",
              "EngineSound needs a vehicle (VehicleController) on \"Car\" or one of its parents"},
          Case{
              R"({"objects": [{"name": "Car", "components": [{"type": "AudioTestVehicle"}, {"type": "EngineSound"}]}]})",
              "EngineSound needs an AudioSource on \"Car\" or one of its children"},
      }) {
    SCOPED_TRACE(c.message);
    // Must exist before Load so that messages logged while the scene loads are counted too.
    LogCapture log;
    Load(c.scene);
    Step(3);
    // Three frames but one message: the fault is reported once, not once per frame.
    EXPECT_EQ(log.Count(c.message), 1u);
    EXPECT_EQ(AudioDevice::voicesInUse(), 0);
  }
}

}  // namespace
}  // namespace pl
