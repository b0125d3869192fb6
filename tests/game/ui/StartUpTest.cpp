// The start-up scene (first-run set-up and the pause before the garage), the loading overlay
// and the level list's way back to the garage.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "SceneStubs.h"
#include "engine/audio/AudioListener.h"
#include "engine/log/Trace.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/ui/FontLibrary.h"
#include "game/core/SaveSystem.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/MissionsController.h"
#include "support/World.h"

namespace pl {
namespace {

constexpr const char* kStartScene = R"({"objects": [
  {"name": "Start", "components": [{"type": "FirstStart"}, {"type": "LoadStart"}]}
]})";

// The overlay's panel is authored active, so finding it hidden after the first frame shows that
// the set-up hid it.
constexpr const char* kMissionsScene = R"({"objects": [
  {"name": "Controller", "components": [{"type": "MissionsController"}]},
  {"name": "Canvas", "components": [{"type": "LoadingScreen", "loadingScreen": "Canvas/Loading"}],
   "children": [{"name": "Loading"}]}
]})";

class StartUp : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    // Preferences from an earlier test must not carry over: the first-run tests count on starting
    // without the marker and without any unlocked level.
    PreferencesStore::Install(nullptr);
    Trace::StartCapture();
  }
  void TearDown() override {
    World::TearDown();
    PreferencesStore::Install(nullptr);
    AudioListener::SetGlobalVolume(1);
    // The start-up scene's title opened fonts: close them so each test starts with none open.
    ui::FontLibrary::CloseAll();
  }
  // Preference writes since the capture started, as "key=value".
  static std::vector<std::string> PrefsWrites() {
    std::vector<std::string> out;
    for (const std::string& line : Trace::Captured()) {
      auto j = nlohmann::json::parse(line);
      if (j["kind"] != "prefs") continue;
      out.push_back(j["key"].get<std::string>() + "=" + j["value"].dump());
    }
    return out;
  }
  // Counts the loads instead of just finding one, so a scene loaded twice during a capture shows
  // up.
  static int SceneLoads(const std::string& name) {
    int n = 0;
    for (const std::string& line : Trace::Captured()) {
      auto j = nlohmann::json::parse(line);
      n += j["kind"] == "scene" && j["name"] == name;
    }
    return n;
  }

  test::SceneStubs stubs;
};

TEST_F(StartUp, FreshInstallIsSetUpOnceAndTheMarkerIsWrittenLast) {
  Load(kStartScene, "Start");
  Step();
  // The whole list is compared in order. With the marker last, a set-up cut short leaves no
  // marker, and the next start still counts as a first run.
  EXPECT_EQ(PrefsWrites(), (std::vector<std::string>{"level_0_unlocked=1", "vehicle_0_unlocked=1",
                                                     "steering_option=0", "firstrun=1"}));
  EXPECT_TRUE(SaveSystem::IsLevelUnlocked(0));
  EXPECT_TRUE(SaveSystem::IsVehicleUnlocked(0));
  EXPECT_FALSE(SaveSystem::IsFirstRun());

  // The next start of the game finds the marker and writes nothing.
  Trace::StartCapture();
  Load(kStartScene, "Start");
  Step();
  EXPECT_TRUE(PrefsWrites().empty());
}

TEST_F(StartUp, ExistingInstallKeepsItsProgressAndSteering) {
  SaveSystem::SetFirstRun();
  SaveSystem::SetSteering(2);
  // Restarted once the preferences are prepared, so the test's own writes are not taken for the
  // set-up's.
  Trace::StartCapture();
  Load(kStartScene, "Start");
  Step();
  EXPECT_TRUE(PrefsWrites().empty());
  EXPECT_EQ(SaveSystem::GetSteering(), 2);
  // Level 0 was never unlocked in this test, so this shows that the marker skips the whole set-up,
  // not just the steering.
  EXPECT_FALSE(SaveSystem::IsLevelUnlocked(0));
}

TEST_F(StartUp, GarageLoadsHalfASecondAfterTheStartOnEveryStart) {
  // The order matters: the first pass starts without the marker and writes it, the second then
  // finds it. The value itself only labels failures.
  for (bool firstRun : {true, false}) {
    SCOPED_TRACE(firstRun);
    Trace::StartCapture();
    Load(kStartScene, "Start");
    Step(29);  // 0.483 s
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Start");
    // 31 frames at 60 a second make 0.517 s, just past the half second.
    Step(2);
    EXPECT_TRUE(test::SceneStubs::Showing("Garage"));
    EXPECT_EQ(SceneLoads("Garage"), 1);
    EXPECT_EQ(SaveSystem::IsFirstRun(), false);
  }
}

TEST_F(StartUp, TheGamesStartUpSceneSetsUpAndGoesToTheGarage) {
  SceneManager::LoadSceneNow("Start");
  Step(31);
  EXPECT_TRUE(test::SceneStubs::Showing("Garage"));
  EXPECT_FALSE(SaveSystem::IsFirstRun());
  EXPECT_TRUE(SaveSystem::IsVehicleUnlocked(0));
}

TEST_F(StartUp, LoadingOverlayStartsHiddenAndEachSceneRegistersItsOwn) {
  Load(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "LoadingScreen", "loadingScreen": "Canvas/Loading"}],
     "children": [{"name": "Loading"}]},
    {"name": "Second", "components": [{"type": "LoadingScreen", "loadingScreen": "Canvas/Loading"}]}
  ]})");
  LoadingScreen* first = Obj("Canvas").GetComponent<LoadingScreen>();
  // Checked before any frame runs: the first overlay registers during the load, and the second
  // does not take its place.
  EXPECT_EQ(LoadingScreen::instance(), first);
  Step();
  EXPECT_EQ(scene().FindPath("Second"), nullptr);  // the newcomer removed itself
  EXPECT_FALSE(Obj("Canvas/Loading").activeSelf());
  LoadingScreen::instance()->Show();
  EXPECT_TRUE(Obj("Canvas/Loading").activeSelf());

  Load(kMissionsScene, "Missions");
  EXPECT_EQ(LoadingScreen::instance(), Obj("Canvas").GetComponent<LoadingScreen>());
  Step();
  EXPECT_FALSE(Obj("Canvas/Loading").activeSelf());
}

TEST_F(StartUp, LevelListTurnsTheSoundUpAndGoesBackToTheGarage) {
  AudioListener::SetGlobalVolume(0.25f);
  Load(kMissionsScene, "Missions");
  Step();
  EXPECT_EQ(AudioListener::volume(), 1);
  Obj("Controller").GetComponent<MissionsController>()->ClickBack();
  // Has to be read before the next frame, which replaces this scene with the garage.
  EXPECT_TRUE(Obj("Canvas/Loading").activeSelf());
  Step();
  EXPECT_TRUE(test::SceneStubs::Showing("Garage"));
}

}  // namespace
}  // namespace pl
