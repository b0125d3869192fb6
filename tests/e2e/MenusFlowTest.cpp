// The game's own menu scenes played by taps: start-up to the garage, the play dialog to the
// level list or free driving, and a lesson to the driving scene (a stand-in here, so the test
// reads which scene the menus asked for).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../game/meta/MenuWorld.h"
#include "engine/ads/NativeBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/level/LessonList.h"
#include "game/meta/CameraVehiclesFixed.h"
#include "game/meta/GarageController.h"
#include "game/meta/Levels.h"
#include "game/services/NoVideoAdsDialog.h"
#include "game/ui/Dialogs.h"

namespace pl {
namespace {

// Drives the real menu scenes by taps through the base fixture, while the "Game" scene is a tiny
// file written to disk for each test. A flow calls StartGame to reach the garage, taps its way on,
// and calls FinishAdvert before it looks for the driving scene with InGame.
class MenusFlow : public test::MenuWorld {
 protected:
  void SetUp() override {
    MenuWorld::SetUp();
    // The process id keeps test processes running at the same time out of each other's directory.
    _root = std::filesystem::temp_directory_path() /
            ("parkline-menus-flow-" + std::to_string(::getpid()));
    std::filesystem::create_directories(_root / "scenes");
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a scene is loaded.
    std::ofstream(_root / "scenes" / "Game.json") << R"({"objects": [{"name": "Game marker"}]})";
    // The temporary directory is listed ahead of the real content; InGame can only hold if "Game"
    // comes from there.
    SceneManager::SetContentRoots({_root.string(), std::string(PARKLINE_SOURCE_DIR) + "/content"});
  }
  void TearDown() override {
    MenuWorld::TearDown();
    SceneManager::SetContentRoots({});
    std::error_code ignored;
    // With an error code passed in, a failed removal does not throw and so cannot fail a test.
    std::filesystem::remove_all(_root, ignored);
  }
  void StartGame() {
    SceneManager::LoadSceneNow("Start");
    // Nothing is tapped here: the start scene has to move on to the garage by itself within these
    // steps.
    Step(31);
    ASSERT_EQ(SceneManager::ActiveSceneName(), "Garage");
  }
  static bool InGame() {
    Scene* s = SceneManager::ActiveScene();
    // The name alone would not prove which "Game" was loaded, so the marker object is looked up
    // too.
    return s && s->name() == "Game" && s->FindPath("Game marker");
  }
  void FinishAdvert() {
    // The whole list is compared, so a missing, repeated or different bridge call fails, not only
    // a wrong first one.
    ASSERT_EQ(test::RecordingAdBridge::calls, (std::vector<std::string>{"showadmob"}));
    // Plays the advert's part by reporting its end; the steps after it give the menus time to
    // change scene.
    NativeBridge::Report("HandleRewardedCallbackFinished");
    Step(2);
  }

  std::filesystem::path _root;
};

TEST_F(MenusFlow, CareerFromTheGarageToTheFirstLesson) {
  StartGame();
  EXPECT_EQ(Obj("Canvas/Price/Text").GetComponent<ui::Text>()->text, "OWNED");
  EXPECT_EQ(Obj("Canvas/Coins/Value").GetComponent<ui::Text>()->text, "0");

  Tap("Canvas/Play");
  ASSERT_TRUE(Obj("Dialogs Canvas/Holder/Play Dialog").activeInHierarchy());
  Tap("Dialogs Canvas/Holder/Play Dialog/Career");
  Step();
  ASSERT_EQ(SceneManager::ActiveSceneName(), "Missions");
  EXPECT_EQ(StaticHelper::gameMode, 1);

  // One card per lesson of the list, five to a vehicle's page; a new installation opens only
  // the first, and a lesson with no course yet stays locked whatever the store says.
  const std::vector<Lesson>& lessons = LessonList::All();
  ASSERT_EQ(lessons.size(), 20u);
  const char* pages[] = {"City Car Lessons", "Forklift Lessons", "Bus Lessons", "Lorry Lessons"};
  for (size_t i = 0; i < lessons.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    SCOPED_TRACE(n);
    // Card numbers run on across the pages instead of restarting: index 5 with vehicle 1 gives
    // "Canvas/Lessons/Forklift Lessons/6".
    const std::string card = std::string("Canvas/Lessons/") + pages[lessons[i].vehicle] + "/" + n;
    EXPECT_EQ(Obj(card + "/Caption").GetComponent<ui::Text>()->text, "LEVEL  " + n);
    EXPECT_EQ(Obj(card + "/Name").GetComponent<ui::Text>()->text, lessons[i].title);
    EXPECT_EQ(Obj(card + "/Lock").activeSelf(), i != 0);
  }

  Tap("Canvas/Lessons/City Car Lessons/2");  // locked
  Step();
  // A locked card must not ask for an advert. The list also has to be empty here because
  // FinishAdvert expects exactly one call.
  EXPECT_TRUE(test::RecordingAdBridge::calls.empty());
  Tap("Canvas/Lessons/City Car Lessons/1");
  // Cards count from 1 and the saved level from 0. The choice is already saved before the advert
  // ends.
  EXPECT_EQ(SaveSystem::GetSelectedLevel(), 0);
  FinishAdvert();
  EXPECT_TRUE(InGame());
}

TEST_F(MenusFlow, FreeDrivingFromThePlayDialog) {
  StartGame();
  Tap("Canvas/Play");
  Tap("Dialogs Canvas/Holder/Play Dialog/Free Driving");
  EXPECT_EQ(StaticHelper::gameMode, 0);
  // The loading screen is up while the advert is still pending.
  EXPECT_TRUE(Obj("Dialogs Canvas/Loading").activeInHierarchy());
  FinishAdvert();
  EXPECT_TRUE(InGame());
}

TEST_F(MenusFlow, TheLevelListGoesBackToTheGarage) {
  StartGame();
  SceneManager::LoadSceneNow("Missions");
  Step();
  Tap("Canvas/Back");
  Step();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Garage");
}

TEST_F(MenusFlow, TheGarageTablesAgreeWithTheLevelListAndHoldEveryDialog) {
  StartGame();
  const auto& garage = *Obj("Garage").GetComponent<GarageController>();
  const auto& selector = *Obj("Vehicles").GetComponent<CameraVehiclesFixed>();
  const auto& dialogs = *Obj("Dialogs Canvas").GetComponent<Dialogs>();
  EXPECT_EQ(selector.vehicles.size(), 4u) << "car, forklift, bus, lorry";
  EXPECT_EQ(garage.vehiclePrices.size(), selector.vehicles.size());
  EXPECT_EQ(garage.vehiclePricesVideo.size(), selector.vehicles.size());
  const int noVideo = Obj("GameManager").GetComponent<NoVideoAdsDialog>()->noVideoAdsDialog;
  for (int number : {garage.playDialog, GarageController::kNotEnoughCoinsDialog, noVideo}) {
    SCOPED_TRACE(number);
    // The number is used as an index below, so the test stops here if it lies past the end of the
    // table.
    ASSERT_LT(number, static_cast<int>(dialogs.dialogs.size()));
    EXPECT_TRUE(dialogs.dialogs[static_cast<size_t>(number)]);
  }
  EXPECT_GE(dialogs.dialogs.size(), 7u) << "slot 6 is the house advert's";
  EXPECT_NE(scene().FindPath("Dialogs Canvas/Holder/Settings/Social Buttons"), nullptr);
  // A copy, so the comparison below does not depend on the garage's objects after the next scene
  // is loaded.
  const std::vector<int> prices = garage.vehiclePrices;

  SceneManager::LoadSceneNow("Missions");
  Step();
  EXPECT_EQ(Levels::instance()->vehiclePrices, prices) << "the same price in both screens";
  const auto& list = *Obj("Dialogs Canvas").GetComponent<Dialogs>();
  for (int number : {Levels::kBuyDialog, Levels::kNotEnoughCoinsDialog}) {
    ASSERT_LT(number, static_cast<int>(list.dialogs.size()));
    EXPECT_TRUE(list.dialogs[static_cast<size_t>(number)]);
  }
}

TEST_F(MenusFlow, TheShowroomTurntableTurnsWithADragAndThenByItself) {
  StartGame();
  const auto yaw = [this](const char* path) { return Obj(path).transform().localEulerAngles().y; };
  const float car = yaw("Vehicles/Car");
  const float platform = yaw("Showroom/Turntable");
  // Left alone, both turn slowly the same way.
  Step(10);
  const float idle = yaw("Vehicles/Car");
  EXPECT_NE(idle, car);
  // Compares how far each has turned, so the two may start at different angles.
  EXPECT_NEAR(yaw("Showroom/Turntable") - platform, idle - car, 1e-3);

  // A drag to the right turns them to the left, and they keep turning that way after it.
  Drag({300, 420}, {900, 420}, 20);
  // Takes the short way round: from 10 to 350 gives 880, remainder 160, result -20. Adding 540
  // keeps the fmod operand positive for angles between 0 and 360.
  const auto turned = [](float from, float to) {  // signed, (-180, 180]
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return d;
  };
  const float afterDrag = yaw("Vehicles/Car");
  // Holds for a left turn of between 60 and 180 degrees; one of 200 would read as +160.
  EXPECT_LT(turned(idle, afterDrag), -60);
  Step(30);
  EXPECT_LT(turned(afterDrag, yaw("Vehicles/Car")), -10);
  // The angle between car and platform is the same as at the start, so the drag moved both
  // together.
  EXPECT_NEAR(turned(yaw("Showroom/Turntable"), yaw("Vehicles/Car")), turned(platform, car), 1e-2);

  // Away and back: the car faces the front again.
  Tap("Canvas/Next");
  Tap("Canvas/Previous");
  // Measured against the yaw read at the start, so switching vehicles must have undone the drag's
  // turn.
  EXPECT_NEAR(std::abs(turned(car, yaw("Vehicles/Car"))), 0, 2) << "within the frames since";
}

}  // namespace
}  // namespace pl
