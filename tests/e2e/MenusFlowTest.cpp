// The game's own menu scenes played by taps: start-up to the garage, the play dialog to the
// level list or free driving, and a lesson to the driving scene (a stand-in here, so the test
// reads which scene the menus asked for).
#include <gtest/gtest.h>

#include <unistd.h>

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

namespace pl {
namespace {

class MenusFlow : public test::MenuWorld {
 protected:
  void SetUp() override {
    MenuWorld::SetUp();
    _root = std::filesystem::temp_directory_path() /
            ("parkline-menus-flow-" + std::to_string(::getpid()));
    std::filesystem::create_directories(_root / "scenes");
    std::ofstream(_root / "scenes" / "Game.json") << R"({"objects": [{"name": "Game marker"}]})";
    SceneManager::SetContentRoots({_root.string(), std::string(PARKLINE_SOURCE_DIR) + "/content"});
  }
  void TearDown() override {
    MenuWorld::TearDown();
    SceneManager::SetContentRoots({});
    std::error_code ignored;
    std::filesystem::remove_all(_root, ignored);
  }
  void StartGame() {
    SceneManager::LoadSceneNow("Start");
    Step(31);
    ASSERT_EQ(SceneManager::ActiveSceneName(), "Garage");
  }
  static bool InGame() {
    Scene* s = SceneManager::ActiveScene();
    return s && s->name() == "Game" && s->FindPath("Game marker");
  }
  void FinishAdvert() {
    ASSERT_EQ(test::RecordingAdBridge::calls, (std::vector<std::string>{"showadmob"}));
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
    const std::string card = std::string("Canvas/Lessons/") + pages[lessons[i].vehicle] + "/" + n;
    EXPECT_EQ(Obj(card + "/Caption").GetComponent<ui::Text>()->text, "LEVEL  " + n);
    EXPECT_EQ(Obj(card + "/Name").GetComponent<ui::Text>()->text, lessons[i].title);
    EXPECT_EQ(Obj(card + "/Lock").activeSelf(), i != 0);
  }

  Tap("Canvas/Lessons/City Car Lessons/2");  // locked
  Step();
  EXPECT_TRUE(test::RecordingAdBridge::calls.empty());
  Tap("Canvas/Lessons/City Car Lessons/1");
  EXPECT_EQ(SaveSystem::GetSelectedLevel(), 0);
  FinishAdvert();
  EXPECT_TRUE(InGame());
}

TEST_F(MenusFlow, FreeDrivingFromThePlayDialog) {
  StartGame();
  Tap("Canvas/Play");
  Tap("Dialogs Canvas/Holder/Play Dialog/Free Driving");
  EXPECT_EQ(StaticHelper::gameMode, 0);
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

}  // namespace
}  // namespace pl
