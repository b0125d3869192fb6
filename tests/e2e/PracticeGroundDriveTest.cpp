// One drive over the practice ground's road rules, headless and scripted as a player's hands
// would be (tests/e2e/PracticeGroundDriveInput.json): the car starts at the west end of the
// cross street with the belt buckled, passes the 50 sign and runs at about 55, crosses the
// junction on red, slows for the 30 zone, stops at the stop sign and then waits at the yard's
// gate barrier until the arm is up before driving through. The scene is the driving scene with
// the practice ground as its one career level (tests/e2e/PracticeGroundDrive.json), so the
// verdicts are booked; its traffic is switched off so the drive judges the rules alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/physics/VehicleController.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/controls/PlayerVehicle.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/rules/GateBarrier.h"
#include "game/rules/Semaphore.h"

namespace pl {
namespace {

constexpr const char* kGround = "Levels/Practice Ground Drive/Practice Ground";
constexpr float kArmX = 6;  // m: the gate's arm lies across the road here

struct Verdict {
  std::string text;
  float speed;  // km/h when it was booked
  int limit;    // km/h in force then
  std::string shownLimit;
};

class PracticeGroundDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    SceneManager::UnloadAll();
    FrameLoop::Reset();
    Time::Reset();
    AudioDevice::OpenNull();
    PreferencesStore::Install(nullptr);
    StaticHelper::gameMode = 1;
    SaveSystem::SetSelectedLevel(0);
    SaveSystem::SetSelectedVehicle(0);
    Trace::StartCapture();
  }
  void TearDown() override {
    FrameLoop::Reset();
    SceneManager::UnloadAll();
    Trace::StopCapture();
    PreferencesStore::Install(nullptr);
    AudioDevice::Close();
  }
  SceneObject& Obj(const std::string& path) {
    SceneObject* o = SceneManager::ActiveScene()->FindPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
};

TEST_F(PracticeGroundDrive, EveryRuleOnTheWayIsJudgedAndTheGateOpensAhead) {
  ScriptedInput script =
      ScriptedInput::FromFile(PARKLINE_SOURCE_DIR "/tests/e2e/PracticeGroundDriveInput.json");
  FrameLoop::SetInputHook([&] {
    Input::BeginFrame();
    script.Apply(Time::frameCount(), Time::time());
  });
  Json doc = SceneLoader::ReadJsonFile(PARKLINE_SOURCE_DIR "/tests/e2e/PracticeGroundDrive.json");
  SceneManager::LoadSceneFromJson("PracticeGroundDrive", doc.dump(), "PracticeGroundDrive.json");

  const std::string ground = kGround;
  Semaphore& westLight =
      *Obj(ground + "/Road Rules/Junction/Light W/Head/Lamp").GetComponent<Semaphore>();
  GateBarrier& gate = *Obj(ground + "/Road Rules/Gate Barrier").GetComponent<GateBarrier>();
  ui::Text& shownLimit = *Obj("HUD/Speed Limit/Value").GetComponent<ui::Text>();
  EXPECT_EQ(shownLimit.text, "30") << "every attempt starts at 30";

  std::vector<Verdict> verdicts;
  std::vector<SemaphoreState> lightAtCrossing;
  float carXWhenGateMoved = 1e9f, carXWhenGateUp = 1e9f, furthestX = -1e9f;
  bool crashed = false;
  size_t seen = 0;
  for (int frame = 0; frame < 30 * 60; ++frame) {
    FrameLoop::RunFrame(1.0f / 60);
    VehicleController* car = PlayerVehicle::Find();
    ASSERT_NE(car, nullptr);
    const float x = car->transform().position().x;
    furthestX = std::max(furthestX, x);
    if (gate._gateBarrierStateState == GateBarrierState::MoveUp && carXWhenGateMoved > 1e8f)
      carXWhenGateMoved = x;
    if (gate._gateBarrierStateState == GateBarrierState::Up && carXWhenGateUp > 1e8f)
      carXWhenGateUp = x;
    const std::vector<std::string>& records = Trace::Captured();
    for (; seen < records.size(); ++seen) {
      Json r = Json::parse(records[seen]);
      const std::string kind = r.value("kind", "");
      if (kind == "xp") {
        verdicts.push_back({r.at("text").get<std::string>(), car->speed(),
                            StaticHelper::instance()->currentSpeedLimit, shownLimit.text});
      } else if (kind == "event" && r.value("name", "") == "SemaphoreInfraction") {
        lightAtCrossing.push_back(westLight.GetState());
      } else if (kind == "event" && r.value("name", "") == "RestartByCollision") {
        crashed = true;
      }
    }
  }
  EXPECT_FALSE(crashed);

  std::vector<std::string> lines;
  for (const Verdict& v : verdicts) lines.push_back(v.text);
  ASSERT_EQ(lines, (std::vector<std::string>{"-40XP FOR GOING OVER THE SPEED LIMIT",
                                             "-70XP FOR NOT RESPECTING THE TRAFFIC LIGHTS",
                                             "+100XP FOR STOPPING AT A STOP SIGN"}));
  // The 50 sign set the limit, shown on the screen, and the car was over it at about 55.
  EXPECT_EQ(verdicts[0].limit, 50);
  EXPECT_EQ(verdicts[0].shownLimit, "50");
  EXPECT_GT(verdicts[0].speed, 50);
  EXPECT_LT(verdicts[0].speed, 60);
  // The crossing was reported while the light facing the car was red.
  ASSERT_FALSE(lightAtCrossing.empty());
  for (SemaphoreState s : lightAtCrossing) EXPECT_EQ(s, SemaphoreState::Red);
  // The stop-sign award came with the car standing; the 30 zone holds from the junction on.
  EXPECT_LE(verdicts[2].speed, 0.3f);
  EXPECT_EQ(verdicts[2].shownLimit, "30");
  EXPECT_EQ(StaticHelper::instance()->pointsWon, -40 - 70 + 100);

  // The arm started up as the car came near and was up before the car's nose reached it; the
  // car then drove through the gate into the yard.
  EXPECT_LT(carXWhenGateMoved + 2, kArmX);
  EXPECT_LT(carXWhenGateUp + 2, kArmX);
  EXPECT_GT(furthestX - 2, kArmX);
  EXPECT_EQ(gate._gateBarrierStateState, GateBarrierState::Up) << "the car is still in the gate";
}

}  // namespace
}  // namespace pl
