// Small courses built into the "Game" scene as the career builds its lessons: a straight with
// two gates and a bay, a T-junction with a stop sign, a curve with a turn-signal area, a
// junction with a traffic light and a traffic path. Each is checked for the objects the
// builder makes, then driven to the end by the autopilot. A course's setting: its light and
// its street lamps.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../content/LessonScene.h"
#include "engine/path/WaypointPath.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/DataFile.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "game/courses/CourseBuilder.h"
#include "game/level/Autopilot.h"
#include "game/level/CheckpointManager.h"
#include "game/level/LessonList.h"
#include "game/level/LevelController.h"
#include "game/rules/BlinkerArea.h"
#include "support/EventRecorder.h"
#include "support/World.h"

namespace pl {
namespace {

namespace fs = std::filesystem;

// The route starts at the origin and runs along +Z, so "at" becomes z and "side" becomes x: the
// bay at 105 and 1.75 stands at (1.75, 0, 105). The lamp's side of 5 puts it beyond the road's
// edge at 3.5.
const char* kStraight = R"({
 "targetTime": "00:01:00", "points": 20,
 "setting": "dusk",
 "pieces": [{"type": "straight", "length": 120}],
 "start": {"piece": 1, "at": 10, "side": 1.75},
 "checkpoints": [{"piece": 1, "at": 40}, {"piece": 1, "at": 70}],
 "bay": {"piece": 1, "at": 105, "side": 1.75},
 "scenery": [{"template": "StreetLamp", "piece": 1, "at": 30, "side": 5, "name": "Lamp"}]
})";

// The straight ends at z = 50 and the crossing fills 50 to 57. After the right turn "at" counts
// along +X from x = 3.5, which puts the bay's centre line point at x = 48.5. The sign at 44 stands
// 6 m before the crossing.
const char* kTee = R"({
 "targetTime": "00:01:00", "points": 20,
 "pieces": [{"type": "straight", "length": 50}, {"type": "tjunction", "turn": "right"},
            {"type": "straight", "length": 60}],
 "start": {"piece": 1, "at": 5, "side": 1.75},
 "checkpoints": [{"piece": 1, "at": 25}, {"piece": 3, "at": 20}],
 "bay": {"piece": 3, "at": 45, "side": 1.75},
 "rules": [{"stopSign": true, "template": "TestStopSign", "piece": 1, "at": 44, "side": 4.5,
            "overrides": [{"object": "Post", "active": false}]}]
})";

// A negative angle turns left. On the curve a place is given by the degrees turned instead of
// metres: 45 of the 90 is its middle. The arrow style also changes the height of a checkpoint,
// from 1.4 to 0.
const char* kCurve = R"({
 "targetTime": "00:01:00", "points": 20,
 "pieces": [{"type": "straight", "length": 60}, {"type": "curve", "radius": 25, "angle": -90},
            {"type": "straight", "length": 60}],
 "start": {"piece": 1, "at": 5, "side": 1.75},
 "checkpointStyle": "arrow",
 "checkpoints": [{"piece": 1, "at": 25}, {"piece": 2, "turned": 45, "sign": 45},
                 {"piece": 3, "at": 20}],
 "bay": {"piece": 3, "at": 45, "side": 1.75},
 "rules": [{"blinker": "LeftBlinker", "piece": 1, "at": 45}]
})";

// The route goes straight over the crossing: 50 m, then 7 m, then 60 m, 117 m in total. The path
// for traffic covers the same three pieces on the other side of the road, and "reverse" makes it
// begin at the far end.
const char* kJunction = R"({
 "targetTime": "00:01:00", "points": 20,
 "pieces": [{"type": "straight", "length": 50}, {"type": "junction", "arm": 20},
            {"type": "straight", "length": 60}],
 "start": {"piece": 1, "at": 5, "side": 1.75},
 "checkpoints": [{"piece": 1, "at": 25}, {"piece": 3, "at": 20}],
 "bay": {"piece": 3, "at": 45, "side": 1.75},
 "rules": [{"trafficLight": true, "template": "TestTrafficLight", "piece": 2, "at": 0, "side": 5},
           {"trafficPath": [1, 2, 3], "side": -1.75, "reverse": true,
            "name": "Oncoming"}]
})";

// A content folder of its own: these courses as the whole lesson list, over the real content.
class CourseOnTheGame : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    // Holds the process id, so that test processes running side by side do not write into one
    // folder.
    _root = fs::path(::testing::TempDir()) / ("parkline-courses-" + std::to_string(::getpid()));
    fs::create_directories(_root / "courses");
    Write("Straight", kStraight);
    Write("Tee", kTee);
    Write("Curve", kCurve);
    Write("Junction", kJunction);
    // The position in this list is the level number used by Start and Level: "Tee" is level 1 and
    // appears in the scene as "Lesson 2".
    Write("lessons",
          R"({"lessons": [{"title": "A", "vehicle": 0, "course": "Straight"},
                          {"title": "B", "vehicle": 0, "course": "Tee"},
                          {"title": "C", "vehicle": 0, "course": "Curve"},
                          {"title": "D", "vehicle": 0, "course": "Junction"}]})");
    // The temporary folder comes first because the game's content has a courses/lessons.json too,
    // and the list written here must be the one found. Names missing there are looked up in the
    // later roots.
    SceneManager::SetContentRoots({_root.string(),
                                   std::string(PARKLINE_SOURCE_DIR) + "/tests/content",
                                   std::string(PARKLINE_SOURCE_DIR) + "/content"});
    // Templates cached under the former roots could otherwise stand in for those of the new ones.
    // The lesson list is read again for the same reason, and both must come after the roots are
    // set.
    SceneLoader::ClearTemplateCache();
    LessonList::Reload();
  }
  void TearDown() override {
    World::TearDown();
    // The roots are static and would still point at the folder deleted below. The cache and the
    // list are renewed after this line, so later tests do not see these four courses.
    SceneManager::SetContentRoots({});
    SceneLoader::ClearTemplateCache();
    LessonList::Reload();
    PreferencesStore::Install(nullptr);
    fs::remove_all(_root);
  }
  void Write(const std::string& name, const char* text) {
    std::ofstream(_root / "courses" / (name + ".json")) << text;
  }
  // Takes a level counted from 0.
  void Start(int level) {
    test::LoadLessonScene(level);
    Step(2);
  }
  // Levels count from 0 and the objects' names from 1, so Level(0) is "Lesson 1".
  SceneObject& Level(int level) { return Obj("Levels/Lesson " + std::to_string(level + 1)); }
  Vec3 At(const std::string& path) { return Obj(path).transform().position(); }

  // Lets the autopilot drive the active level; true once the car is parked.
  void DriveToTheEnd(int level) {
    // Listens from before the autopilot exists, so neither outcome can be missed.
    test::EventRecorder bus{"RestartByCollision", "SuccessfulParking"};
    scene().CreateObject("Autopilot").AddComponent<Autopilot>();
    // Stops at the first event heard, or after 7200 steps for a car that gets nowhere.
    for (int s = 0; s < 120 * 60 && bus.heard.empty(); ++s) Step();
    // Asks for exactly one event. A collision puts "RestartByCollision" in the list and a car that
    // never arrives leaves it empty; both fail, with the course's number in the message.
    EXPECT_EQ(bus.heard, (test::Heard{"SuccessfulParking"})) << "course " << level + 1;
  }

  fs::path _root;
};

// Trees strewn beside a straight that comes back on itself: the second road lies within the
// band they are scattered in, so the builder has to keep some off it.
std::string ScatterCourse(int seed) {
  // The first road runs up x = 0; the half circle of radius 10 brings the route back down x = 20.
  // Trees are asked for along piece 1 alone, 12 to 24 m away, which on the right reaches across
  // the second road.
  return R"({"targetTime": "00:01:00", "points": 1,
    "pieces": [{"type": "straight", "length": 100}, {"type": "curve", "radius": 10, "angle": 180},
               {"type": "straight", "length": 100}],
    "start": {"piece": 1, "at": 5}, "checkpoints": [{"piece": 1, "at": 30}],
    "bay": {"piece": 3, "at": 90},
    "scenery": [{"scatter": "Tree", "seed": )" +
         std::to_string(seed) + R"(, "count": 30, "pieces": [1], "distance": [12, 24]}]})";
}

// Reads the positions from the level's data, without a scene. It expects a tree to have a
// transform with a position, since Find gives null for a missing field and the result is used
// directly.
std::vector<Vec3> Trees(const DataValue& level) {
  std::vector<Vec3> out;
  for (const DataValue& child : level.Find("children")->items()) {
    // Roads, checkpoints and the bay are children of the level as well and must not be taken for
    // trees.
    if (child.Find("name")->AsText() != "Scenery") continue;
    for (const DataValue& tree : child.Find("children")->items()) {
      const DataValue& p = *tree.Find("transform")->Find("position");
      out.emplace_back(p[0].AsNumber(), p[1].AsNumber(), p[2].AsNumber());
    }
  }
  return out;
}

TEST(CourseBuilder, ScattersTheSameSceneryForTheSameSeedAndNoneOnARoad) {
  auto build = [](int seed) {
    return CourseBuilder::Build(DataFile::Parse(ScatterCourse(seed), "scatter.json"),
                                "scatter.json", "L");
  };
  const DataValue a = build(7);
  // Compares the complete level, so nothing else in it may vary between two builds either.
  EXPECT_EQ(a, build(7));
  // Here just the trees are compared: the new seed must show in where they stand.
  EXPECT_NE(Trees(a), Trees(build(8)));
  const std::vector<Vec3> trees = Trees(a);
  // The full count is required although part of the band is closed, so a spot refused for being on
  // a road has to be made up for elsewhere.
  ASSERT_EQ(trees.size(), 30u);
  int between = 0;
  for (const Vec3& t : trees) {
    // Roads at x = 0 and x = 20 (7 m wide), plus the clearance of 3 m.
    EXPECT_GE(std::abs(t.x), 6.5f) << t.x << ", " << t.z;
    // Half a road, 3.5 m, and the clearance of 3 m make 6.5 m. Around the second road that closes
    // x from 13.5 to 26.5.
    EXPECT_GE(std::abs(t.x - 20), 6.5f) << t.x << ", " << t.z;
    // Adds 1 for a tree on the right of the first road. If the builder gave up on that side
    // altogether, the distance checks would still pass, so the sum is checked after the loop.
    between += t.x > 0;
  }
  // The right-hand band keeps only its strip between the two roads.
  EXPECT_GT(between, 0);
}

// A wait point's countdown waits hidden on the lesson canvas until the car stands in it.
TEST(CourseBuilder, KeepsTheCountdownHiddenUntilTheWait) {
  const DataValue level = CourseBuilder::BuildNamed("Lesson3", "Lesson 3");
  // Points into level, which must stay alive until the last check. It stays null if the canvas or
  // the text is not found.
  const DataValue* countdown = nullptr;
  for (const DataValue& child : level.Find("children")->items()) {
    if (child.Find("name")->AsText() != "Lesson Canvas") continue;
    for (const DataValue& text : child.Find("children")->items()) {
      if (text.Find("name")->AsText() == "Countdown") countdown = &text;
    }
  }
  ASSERT_NE(countdown, nullptr);
  // The field must be written out: leaving "active" away would not hide the text, and the next
  // line reads through this pointer.
  ASSERT_NE(countdown->Find("active"), nullptr);
  EXPECT_FALSE(countdown->Find("active")->AsBool());
}

// The road is 7 m wide by default, so its half is 3.5 m and a radius of 3 would put the inner edge
// past the curve's centre.
TEST(CourseBuilder, NamesTheFileAndPlaceOfTheFirstProblem) {
  const DataValue course = DataFile::Parse(
      R"({"targetTime": "00:01:00", "points": 1, "pieces": [{"type": "curve", "radius": 3, "angle": 90}],
          "start": {"piece": 1, "at": 0}, "checkpoints": [{"piece": 1, "at": 1}], "bay": {"piece": 1, "at": 2}})",
      "tight.json");
  try {
    CourseBuilder::Build(course, "tight.json", "L");
    // Reached when nothing was thrown. An exception of another type is not caught here and fails
    // the test too.
    FAIL() << "a curve tighter than the road built";
  } catch (const ContentError& e) {
    EXPECT_STREQ(
        e.what(),
        "tight.json: pieces/1: field \"radius\" must be larger than half the road's width");
  }
}

// The course's "setting": a preset by name or an object of a preset and values that differ.
// Returns the RenderSettings the level gets (null without one) and whether its lamps are lit.
struct Lit {
  // Stays a null value when the level has no "Setting" child, which is how a course without a
  // setting is recognised.
  DataValue settings;
  bool lamps = false;
};
// The argument is JSON text, so a preset name carries its own quotes, as in "\"dusk\""; an empty
// string leaves the field out. The course has a row of two lamps whose data shows whether they are
// lit.
Lit BuildSetting(const std::string& setting) {
  const std::string text = R"({"targetTime": "00:01:00", "points": 1,
    "pieces": [{"type": "straight", "length": 60}], "start": {"piece": 1, "at": 5},
    "checkpoints": [{"piece": 1, "at": 30}], "bay": {"piece": 1, "at": 50},
    "scenery": [{"row": {"template": "StreetLamp", "piece": 1, "at": 5, "side": 5}, "count": 2,
                 "step": [0, 0, 20]}])" +
                           (setting.empty() ? "" : R"(, "setting": )" + setting) + "}";
  const DataValue level = CourseBuilder::Build(DataFile::Parse(text, "lit.json"), "lit.json", "L");
  Lit out;
  int lit = 0, lamps = 0;
  for (const DataValue& child : level.Find("children")->items()) {
    const std::string& name = child.Find("name")->AsText();
    if (name == "Setting") out.settings = child.Find("components")->items()[0];
    if (name != "Scenery") continue;
    for (const DataValue& lamp : child.Find("children")->items()) {
      ++lamps;
      // A lamp is lit by an override that switches its "Glow" object on. One without overrides
      // adds nothing and so counts as unlit.
      if (const DataValue* ov = lamp.Find("overrides"))
        for (const DataValue& o : ov->items())
          lit += o.Find("object")->AsText() == "Glow" && o.Find("active")->AsBool();
    }
  }
  EXPECT_EQ(lamps, 2);
  // The lamps must agree. With one of two lit, the flag below would say true and hide the other.
  EXPECT_TRUE(lit == 0 || lit == lamps) << lit << " of " << lamps << " lamps lit";
  out.lamps = lit > 0;
  return out;
}

TEST(CourseBuilder, ASettingGivesTheLevelItsLightAndLightsTheLampsAtDusk) {
  const Lit none = BuildSetting("");
  EXPECT_TRUE(none.settings.IsNull());
  EXPECT_FALSE(none.lamps);

  const Lit dusk = BuildSetting(R"("dusk")");
  ASSERT_TRUE(dusk.settings.IsObject());
  EXPECT_EQ(dusk.settings.Find("type")->AsText(), "RenderSettings");
  // Index 2 is the blue of the sky. The lesson test further down finds the same 0.25 in the light
  // that is drawn.
  EXPECT_NEAR((*dusk.settings.Find("skyTop"))[2].AsNumber(), 0.25, 1e-9);
  EXPECT_TRUE(dusk.lamps);

  // A preset with values of the course's own; the lamps may be lit by day too.
  const Lit own = BuildSetting(
      R"({"preset": "evening", "fogEnd": 320, "skyTop": [0.1, 0.2, 0.3], "lamps": true})");
  EXPECT_EQ(own.settings.Find("fogEnd")->AsNumber(), 320);
  // A colour given by the course replaces the preset's as a whole, not channel by channel.
  EXPECT_EQ(*own.settings.Find("skyTop"), DataValue::Numbers({0.1, 0.2, 0.3}));
  EXPECT_EQ(own.settings.Find("fogStart")->AsNumber(), 45);  // the evening's
  EXPECT_TRUE(own.lamps);
  // Dusk lights the lamps by itself, as checked above, so the course's own value has to outrank
  // the preset's.
  EXPECT_FALSE(BuildSetting(R"({"preset": "dusk", "lamps": false})").lamps);
}

TEST(CourseBuilder, ABadSettingNamesTheFieldAndWhatWouldDo) {
  struct Case {
    const char* setting;
    // Part of the expected problem; the text before and after it may differ.
    const char* message;
  };
  // The cases cover an unknown preset, a wrong type, a number out of range, a list too short, two
  // values in the wrong order and an unknown field.
  const Case cases[] = {
      {R"("midnight")",
       "\"midnight\" is no setting (known: day, morning, overcast, evening, dusk)"},
      {"7", "expects a preset name or an object of light values, got 7"},
      {R"({"skyTop": [0.1, 2, 0.3]})", "field \"skyTop\" expects [r, g, b], each 0 to 1"},
      {R"({"sunRotation": [10, 20]})",
       "field \"sunRotation\" expects [pitch, yaw, roll] in degrees"},
      {R"({"lamps": "yes"})", "field \"lamps\" expects true or false, got \"yes\""},
      {R"({"fogStart": 100, "fogEnd": 50})", "\"fogEnd\" must lie beyond \"fogStart\""},
      {R"({"shadowStrength": 2})", "field \"shadowStrength\" expects 0 to 1, got 2"},
      {R"({"stars": true})", "field \"stars\" is unknown"},
  };
  for (const Case& c : cases) {
    const std::string text = R"({"targetTime": "00:01:00", "points": 1,
      "pieces": [{"type": "straight", "length": 60}], "start": {"piece": 1, "at": 5},
      "checkpoints": [{"piece": 1, "at": 30}], "bay": {"piece": 1, "at": 50},
      "setting": )" + std::string(c.setting) +
                             "}";
    // Check is used rather than Build so that the number of problems can be tested: a bad setting
    // must give one line and no others in its wake.
    const std::vector<std::string> problems =
        CourseBuilder::Check(DataFile::Parse(text, "bad.json"), "bad.json");
    ASSERT_EQ(problems.size(), 1u) << c.setting << ": " << problems[0];
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // problem begins with the file and the field.
    EXPECT_EQ(problems[0].rfind("bad.json: setting: ", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(c.message), std::string::npos) << problems[0];
  }
}

// Allows 1 mm per axis, since places on curves and turned pieces carry rounding errors that an
// exact comparison would not forgive.
void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-3);
  EXPECT_NEAR(a.z, b.z, 1e-3);
}

TEST_F(CourseOnTheGame, AStraightWithTwoGatesAndABay) {
  Start(0);
  const std::string level = "Levels/Lesson 1";
  ASSERT_TRUE(Level(0).activeInHierarchy());
  EXPECT_EQ(Level(0).GetComponent<LevelController>()->time, "00:01:00");
  EXPECT_EQ(Level(0).GetComponent<LevelController>()->points, 20);
  auto* road = Obj(level + "/Roads/Road 1").GetComponent<MeshRenderer>();
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(road->shape.shape, MeshShape::RoadStraight);
  EXPECT_FLOAT_EQ(road->shape.length, 120);
  // The start lies 0.05 above the road, while the bay below is at height 0.
  ExpectNear(At(level + "/StartPosition"), Vec3(1.75f, 0.05f, 10));
  ExpectNear(At(level + "/Checkpoints/Checkpoint 1"), Vec3(0, 1.4f, 40));
  ExpectNear(At(level + "/Checkpoints/Checkpoint 2"), Vec3(0, 1.4f, 70));
  ExpectNear(At(level + "/Bay"), Vec3(1.75f, 0, 105));
  auto* course = Obj(level + "/Checkpoints").GetComponent<CheckpointManager>();
  ASSERT_EQ(course->_checkpoints.size(), 2u);
  // The bay is the final checkpoint and not part of the list, which therefore holds the two gates
  // alone.
  EXPECT_EQ(course->_finalCheckpoint.get(), &Obj(level + "/Bay"));
  // The course names no checkpoint style, and arrows have to be asked for.
  EXPECT_FALSE(course->_checkpointArrows);
  // Its dusk is the light drawn, over the scene's own, and its street lamp is lit.
  const RenderEnvironment& light = scene().System<RenderWorld>().environment();
  // Read from the render world, so it shows that the setting reached the drawing and not just the
  // level's data. The scene's own daylight would give 0.82 here.
  EXPECT_NEAR(light.skyTop.b, 0.25f, 1e-5f);
  EXPECT_TRUE(Obj(level + "/Scenery/Lamp/Glow").activeInHierarchy());
  DriveToTheEnd(0);
}

TEST_F(CourseOnTheGame, ATJunctionWithAStopSign) {
  Start(1);
  const std::string level = "Levels/Lesson 2";
  // No setting of its own: the scene's daylight.
  EXPECT_NEAR(scene().System<RenderWorld>().environment().skyTop.b, 0.82f, 1e-5f);
  // The crossing (7 m) turns right: the third piece runs along +X from its far corner.
  ExpectNear(At(level + "/Roads/Road 3"), Vec3(3.5f, 0, 53.5f));
  // A right turn is a yaw of +90 degrees, which takes +Z to +X.
  EXPECT_NEAR(Obj(level + "/Roads/Road 3").transform().eulerAngles().y, 90, 1e-3);
  // The route leaves to the right, so the arm built as a side road is the one on the left.
  EXPECT_NE(Level(1).transform().Find("Roads/Road 2/Arm Left"), nullptr);
  EXPECT_EQ(Level(1).transform().Find("Roads/Road 2/Arm Ahead"), nullptr) << "a T has no way on";
  SceneObject& sign = Obj(level + "/Rules/TestStopSign 1");
  ExpectNear(sign.transform().position(), Vec3(4.5f, 0, 44));
  EXPECT_FALSE(Obj(level + "/Rules/TestStopSign 1/Post").activeSelf()) << "its override applied";
  // The third piece starts at x = 3.5, and 20 m along it gives 23.5; z stays on the crossing's
  // middle, 50 + 3.5 = 53.5.
  ExpectNear(At(level + "/Checkpoints/Checkpoint 2"), Vec3(23.5f, 1.4f, 53.5f));
  DriveToTheEnd(1);
}

TEST_F(CourseOnTheGame, ACurveWithATurnSignalArea) {
  Start(2);
  const std::string level = "Levels/Lesson 3";
  auto* curve = Obj(level + "/Roads/Road 2").GetComponent<MeshRenderer>();
  EXPECT_EQ(curve->shape.shape, MeshShape::RoadCurve);
  EXPECT_FLOAT_EQ(curve->shape.angle, -90);
  // Half way round a left turn of radius 25 from (0, 0, 60).
  const float h = 25 * std::sqrt(0.5f);
  // The circle's centre is (-25, 0, 60). After 45 degrees both offsets from it are 25 times the
  // root of one half, about 17.68, which gives roughly (-7.32, 0, 77.68).
  ExpectNear(At(level + "/Checkpoints/Checkpoint 2"), Vec3(-25 + h, 0, 60 + h));
  // The heading there is -45 degrees, which reads as 315 because the angle comes back in the range
  // from 0 to 360.
  EXPECT_NEAR(Obj(level + "/Checkpoints/Checkpoint 2").transform().eulerAngles().y, 315, 1e-3);
  std::vector<BlinkerArea*> blinkers;
  Level(2).GetComponentsInChildren(blinkers, true);
  ASSERT_EQ(blinkers.size(), 1u);
  EXPECT_EQ(blinkers[0]->_blinkerType, BlinkerType::LeftBlinker);
  // The rule gives no "side", so the area is centred on the road at x = 0, 15 m before the curve
  // begins.
  ExpectNear(blinkers[0]->gameObject().transform().position(), Vec3(0, 0, 45));
  EXPECT_TRUE(Obj(level + "/Checkpoints").GetComponent<CheckpointManager>()->_checkpointArrows);
  DriveToTheEnd(2);
}

TEST_F(CourseOnTheGame, AJunctionWithALightAndATrafficPath) {
  Start(3);
  const std::string level = "Levels/Lesson 4";
  EXPECT_NE(Level(3).transform().Find("Roads/Road 2/Arm Left"), nullptr);
  EXPECT_NE(Level(3).transform().Find("Roads/Road 2/Arm Right"), nullptr);
  EXPECT_EQ(Level(3).transform().Find("Roads/Road 2/Arm Ahead"), nullptr) << "the route goes on";
  // "At 0" on the second piece is where the first ends, z = 50, so the light stands at the near
  // edge of the crossing.
  ExpectNear(At(level + "/Rules/TestTrafficLight 1"), Vec3(5, 0, 50));
  auto* path = Obj(level + "/Rules/Oncoming").GetComponent<WaypointPath>();
  ASSERT_NE(path, nullptr);
  ASSERT_GE(path->waypoints.size(), 20u);
  // The path starts at the end of the last piece, z = 50 + 7 + 60 = 117, and runs back to 0. Side
  // -1.75 is still measured in the route's direction, so reversing the path does not move it to
  // the other lane.
  ExpectNear(path->waypoints.front(), Vec3(-1.75f, 0, 117));
  ExpectNear(path->waypoints.back(), Vec3(-1.75f, 0, 0));
  // The length equals the straight distance between the two ends, so the points in between add no
  // detour at the crossing.
  EXPECT_NEAR(path->Length(), 117, 1e-3);
  DriveToTheEnd(3);
}

}  // namespace
}  // namespace pl
