// The menus' music plays its loop at the player's music volume, follows the slider while it
// plays, and the sound volume scales what is heard of it.
#include "game/ui/MenuMusic.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/PreferencesStore.h"
#include "game/core/SaveSystem.h"
#include "support/World.h"

namespace pl {
namespace {

class MenuMusicTest : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    AudioDevice::OpenNull();
    PreferencesStore::Install(nullptr);
  }
  void TearDown() override {
    World::TearDown();
    AudioListener::SetMasterVolume(1);
    PreferencesStore::Install(nullptr);
    AudioDevice::Close();
  }
};

TEST_F(MenuMusicTest, PlaysTheLoopAtTheMusicVolumeScaledByTheSoundVolume) {
  SaveSystem::SetMusicVolume(0.4f);
  Load(R"({"objects": [{"name": "Music", "components": [{"type": "AudioSource"},
      {"type": "MenuMusic"}, {"type": "AudioListener"}]}]})");
  Step(2);
  AudioSource& music = *Obj("Music").GetComponent<AudioSource>();
  ASSERT_NE(music.clip(), nullptr);
  EXPECT_EQ(music.clip()->name(), "music");
  EXPECT_TRUE(music.loop());
  EXPECT_TRUE(music.isPlaying());
  EXPECT_FLOAT_EQ(music.audibleVolume(), 0.4f);

  SaveSystem::SetMusicVolume(0.1f);
  AudioListener::SetMasterVolume(0.5f);
  Step();
  EXPECT_FLOAT_EQ(music.volume(), 0.1f);
  EXPECT_FLOAT_EQ(music.audibleVolume(), 0.05f);
  StepSeconds(10);  // past the end of one pass
  EXPECT_TRUE(music.isPlaying());
}

}  // namespace
}  // namespace pl
