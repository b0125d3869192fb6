// The start of a driving run, before its first frame: which level is played, where the vehicle
// and the follow camera are put, the target time read from the level, the steering option, and
// the set-ups that must stop instead of running a level half set up.
#include <gtest/gtest.h>

#include <string>

#include "RunProbe.h"
#include "engine/log/Log.h"
#include "engine/physics/VehicleInputSettings.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/render/MeshRenderer.h"
#include "game/cameras/SmoothFollowCamera.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/level/DurationParser.h"
#include "game/level/VehicleSelection.h"
#include "support/Ticks.h"
#include "support/World.h"

namespace pl {
namespace {

using test::EventRecorder;
using test::Heard;
using test::kMinute;

// Five levels whose start markers stand 10 m apart along x; level 2 carries `level2Time`.
std::string DrivingScene(const std::string& level2Time = "00:02:00") {
  std::string levels, paths;
  for (int n = 0; n < 5; ++n) {
    const std::string name = "Level " + std::to_string(n);
    // Only level 2 takes the caller's text, so tests that vary the time select that level.
    const std::string time = n == 2 ? level2Time : "00:01:00";
    // Points grow with the index, 100 x (n + 1), so level 2 is worth 300 and a wrong level shows
    // up in the run state.
    levels += (n ? "," : "") + std::string(R"({"name": ")") + name +
              R"(", "components": [{"type": "LevelController", "points": )" +
              std::to_string(100 * (n + 1)) + R"(, "time": ")" + time + R"("}],
         "children": [{"name": "StartPosition", "transform": {"position": [)" +
              std::to_string(10 * n) + R"(, 0, 5], "rotation": [0, 90, 0]},
           "components": [{"type": "MeshRenderer", "mesh": "Box"}]}]})";
    // The order of this list gives the levels their numbers, counted from 0.
    paths += (n ? "," : "") + std::string("\"Levels/") + name + "\"";
  }
  // Both vehicles start inactive, so an active one was chosen by the set-up. Their camera
  // distances differ, which lets a test tell whose settings the camera took.
  return R"({"objects": [
    {"name": "GameManager", "components": [{"type": "StaticHelper"}]},
    {"name": "Main Camera", "transform": {"position": [50, 50, 50]},
     "components": [{"type": "SmoothFollowCamera"}]},
    {"name": "Levels", "components": [{"type": "LevelsController", "levels": [)" +
         paths + R"(]}], "children": [)" + levels + R"(]},
    {"name": "Free", "components": [{"type": "FreeMode", "start": "Free Start"}]},
    {"name": "Free Start", "transform": {"position": [-30, 0, -30], "rotation": [0, 180, 0]},
     "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
    {"name": "Vehicles", "components": [{"type": "VehicleSelection",
       "vehicles": ["Vehicles/Hatchback", "Vehicles/Van"], "mainCamera": "Main Camera"}],
     "children": [
       {"name": "Hatchback", "active": false, "components": [
          {"type": "Rigidbody", "useGravity": false}, {"type": "VehicleController"},
          {"type": "CarManager", "_car": "Vehicles/Hatchback"},
          {"type": "SmoothFollowCameraConfig", "distance": [0, 2, -5]}]},
       {"name": "Van", "active": false, "components": [
          {"type": "Rigidbody", "useGravity": false}, {"type": "VehicleController"},
          {"type": "CarManager", "_car": "Vehicles/Van"},
          {"type": "SmoothFollowCameraConfig", "distance": [0, 3, -7]}]}]}
  ]})";
}

void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The steering flags, game mode and preferences outlive a scene, so they are put back around each
// test; otherwise one test's choice would decide the next one's start.
class LevelStart : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    PreferencesStore::Install(nullptr);
    VehicleInputSettings::Reset();
  }
  void TearDown() override {
    World::TearDown();
    // Free driving sets the mode to 0; the career tests rely on 1 without setting it.
    StaticHelper::gameMode = 1;
    VehicleInputSettings::Reset();
    PreferencesStore::Install(nullptr);
  }
  StaticHelper& Run() { return *StaticHelper::instance(); }
  bool MarkerShown(const std::string& path) {
    return Obj(path).GetComponent<MeshRenderer>()->enabled();
  }
};

TEST_F(LevelStart, CareerPlaysTheSelectedLevelFromItsStartMarker) {
  // The selections are stored, and the recorder is listening, before the load, because the whole
  // set-up runs inside it: the events are checked with no frame stepped by the test.
  SaveSystem::SetSelectedLevel(2);
  SaveSystem::SetSelectedVehicle(1);
  EventRecorder bus{"LevelsInitialized", "PlayerCarSpawned", "LevelSetup"};
  Load(DrivingScene(), "Game");

  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(Obj("Levels/Level " + std::to_string(n)).activeSelf(), n == 2) << n;
  }
  EXPECT_EQ(Run().currentLevel, 2);
  EXPECT_EQ(Run().totalLevels, 5);
  EXPECT_EQ(Run().targetTime, 2 * kMinute);
  EXPECT_EQ(Run().levelPoints, 300);
  // The order matters: the level is chosen first, then the vehicle is placed, and LevelSetup comes
  // last, when the target time is ready for its listeners.
  EXPECT_EQ(bus.heard, (Heard{"LevelsInitialized", "PlayerCarSpawned", "LevelSetup"}));

  SceneObject& van = Obj("Vehicles/Van");
  EXPECT_TRUE(van.activeSelf());
  EXPECT_FALSE(Obj("Vehicles/Hatchback").activeSelf()) << "the other vehicles are not touched";
  // The marker of level 2 stands at x = 10 x 2 = 20, z = 5, turned by 90 degrees; the vehicle
  // takes both place and rotation.
  ExpectNear(van.transform().position(), Vec3(20, 0, 5));
  EXPECT_LT(math::Angle(van.transform().rotation(), math::Euler(0, 90, 0)), 0.01f);
  // Only the marker's renderer is switched off.
  EXPECT_FALSE(MarkerShown("Levels/Level 2/StartPosition"));

  // Parked at the marker by the set-up, then released by its own first-frame hand-over.
  SmoothFollowCamera& camera = *SmoothFollowCamera::instance();
  ExpectNear(camera.transform().position(), Vec3(20, 0, 5));
  EXPECT_TRUE(camera.canUpdate);
  EXPECT_EQ(camera.target.get(), &van);
  // Comes from the van's own camera settings; the hatchback's would give (0, 2, -5).
  ExpectNear(camera.defaultDistance, Vec3(0, 3, -7));
  // Gives the smoothed camera time to settle. Its offset is in the van's local axes, so it turns
  // with the van.
  StepSeconds(3);
  ExpectNear(camera.transform().position(), van.transform().TransformPoint(Vec3(0, 3, -7)));
}

TEST_F(LevelStart, FreeDrivingStartsAtTheFreeModeMarkerWithNoTarget) {
  StaticHelper::gameMode = 0;
  // A level is selected on purpose, to show that free driving ignores it.
  SaveSystem::SetSelectedLevel(2);
  EventRecorder bus{"LevelsInitialized", "PlayerCarSpawned", "LevelSetup"};
  Load(DrivingScene(), "Game");

  EXPECT_EQ(bus.heard, (Heard{"LevelsInitialized", "PlayerCarSpawned", "LevelSetup"}));
  for (int n = 0; n < 5; ++n) {
    const std::string level = "Levels/Level " + std::to_string(n);
    EXPECT_TRUE(Obj(level).activeSelf()) << "free driving leaves the levels as the scene has them";
    EXPECT_TRUE(MarkerShown(level + "/StartPosition")) << "no level set itself up";
  }
  EXPECT_EQ(Run().targetTime, 0);
  // Level 2 would have brought 300 points and two minutes; zero shows that neither reached the run
  // state.
  EXPECT_EQ(Run().levelPoints, 0);
  EXPECT_EQ(Run().totalLevels, 5);
  EXPECT_FALSE(MarkerShown("Free Start"));
  // No vehicle was selected, so the first in the list is used.
  SceneObject& hatchback = Obj("Vehicles/Hatchback");
  EXPECT_TRUE(hatchback.activeSelf());
  ExpectNear(hatchback.transform().position(), Vec3(-30, 0, -30));
  ExpectNear(SmoothFollowCamera::instance()->transform().position(), Vec3(-30, 0, -30));
}

TEST_F(LevelStart, TheTargetTimeIsReadFromTheLevelsText) {
  struct Case {
    const char* text;
    int64_t target;
  };
  // A lone number counts days and two parts are hours and minutes. Spaces around the text are
  // accepted, and a fraction counts in ticks: 0.25 s is 2,500,000.
  const Case cases[] = {
      {"00:02:00", 2 * kMinute},
      {"2", 2 * 24 * 60 * kMinute},  // two days
      {"01:30", 90 * kMinute},       // an hour and a half, not ninety seconds
      {" 00:00:45.25 ", 45 * DurationParser::kTicksPerSecond + 2'500'000},
  };
  SaveSystem::SetSelectedLevel(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Load(DrivingScene(c.text), "Game");
    EXPECT_EQ(Run().targetTime, c.target);
  }
}

TEST_F(LevelStart, ABadTimeTextStopsTheSetUpAndNamesTheLevelAndTheText) {
  SaveSystem::SetSelectedLevel(2);
  // A one-digit hour without seconds is refused although "01:30" is read, and so is a seconds part
  // of 60, which is not carried into the minutes.
  for (const char* bad : {"1:30", "00:02:60", "two minutes", ""}) {
    SCOPED_TRACE(bad);
    LogCapture log;
    EventRecorder bus{"LevelSetup"};
    Load(DrivingScene(bad), "Game");
    EXPECT_TRUE(bus.heard.empty());
    EXPECT_EQ(Run().targetTime, 0);
    // Points stay at zero too, so a level whose time can't be read leaves neither value behind.
    EXPECT_EQ(Run().levelPoints, 0);
    bool named = false;
    for (const LogLine& line : log.lines) {
      // The text is looked for inside its quotes, which lets the empty case match a visible pair
      // of quotes.
      named = named || (line.level == LogLevel::Error &&
                        line.text.find("Levels/Level 2") != std::string::npos &&
                        line.text.find("\"" + std::string(bad) + "\"") != std::string::npos);
    }
    EXPECT_TRUE(named) << "an error line names the level object and the text";
  }
}

// A selection from an older or damaged store: no lesson is set up (the run goes back to the
// lessons list, see the end-to-end tests), and the log says why once.
TEST_F(LevelStart, ASelectedLevelOutsideTheListSetsNothingUpAndSaysSo) {
  // Five levels are numbered 0 to 4, so 5 is the first number outside the list.
  SaveSystem::SetSelectedLevel(5);
  LogCapture log;
  EventRecorder bus{"LevelsInitialized", "PlayerCarSpawned", "LevelSetup"};
  Load(DrivingScene(), "Game");
  for (int n = 0; n < 5; ++n) EXPECT_FALSE(Obj("Levels/Level " + std::to_string(n)).activeSelf());
  EXPECT_TRUE(bus.heard.empty());
  // The vehicle step is skipped as well, so no car stands in a scene without a level.
  EXPECT_FALSE(Obj("Vehicles/Hatchback").activeSelf());
  EXPECT_EQ(log.Count("selected_level 5"), 1u);
}

TEST_F(LevelStart, AStoredVehicleNumberWithoutAVehicleFallsBackToTheFirst) {
  SaveSystem::SetSelectedLevel(0);
  // Two vehicles are numbered 0 and 1, so 2 has none.
  SaveSystem::SetSelectedVehicle(2);
  LogCapture log;
  EventRecorder bus{"PlayerCarSpawned", "LevelSetup"};
  Load(DrivingScene(), "Game");
  EXPECT_EQ(bus.heard, (Heard{"PlayerCarSpawned", "LevelSetup"}));
  EXPECT_TRUE(Obj("Vehicles/Hatchback").activeSelf());
  EXPECT_EQ(log.Count("selected_vehicle 2"), 1u);
  // The fallback is also written back to the store, so the next start reads a valid number.
  EXPECT_EQ(SaveSystem::GetSelectedVehicle(), 0);
}

TEST_F(LevelStart, TheSteeringOptionSetsTheProcessWideInputFlags) {
  struct Step {
    int option;
    bool wheel, tilt;
  };
  // Applied one after the other in one run of the program: the wheel option clears tilt too,
  // so the two never steer together after a change from tilt to wheel.
  const Step steps[] = {
      {1, false, true}, {2, true, false}, {0, false, false}, {1, false, true}, {7, true, false}};
  SaveSystem::SetSelectedLevel(0);
  // The flags are not reset between rows, so each load starts from what the previous one left. In
  // the second row tilt is still on and must go off. The last row shows that 7, outside 0 to 2,
  // steers like the wheel option.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.option);
    SaveSystem::SetSteering(s.option);
    Load(DrivingScene(), "Game");
    EXPECT_EQ(VehicleInputSettings::useSteeringWheel(), s.wheel);
    EXPECT_EQ(VehicleInputSettings::useTilt(), s.tilt);
  }
}

TEST_F(LevelStart, ASecondVehicleSelectionRemovesItself) {
  Load(DrivingScene(), "Game");
  VehicleSelection* first = VehicleSelection::instance();
  // Added to the running scene from code. One frame later its whole object is gone, not just the
  // component, and the first instance stays registered.
  scene().CreateObject("Extra").AddComponent<VehicleSelection>();
  Step();
  EXPECT_EQ(VehicleSelection::instance(), first);
  EXPECT_EQ(scene().FindPath("Extra"), nullptr);
}

}  // namespace
}  // namespace pl
