// The content validator over broken files: each case adds one file with one problem to a copy
// of the game's content and expects exactly the one line it names. The game's own content is
// clean, and every one of its scenes, templates and courses loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/ContentReport.h"
#include "engine/scene/DataFile.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "game/courses/ContentValidator.h"
#include "game/courses/CourseBuilder.h"
#include "game/level/LessonList.h"
#include "support/World.h"

namespace pl {
namespace {

namespace fs = std::filesystem;

const std::string kContent = std::string(PARKLINE_SOURCE_DIR) + "/content";

// A course that builds, with a slot for one more top-level field or a replaced one.
std::string Course(const std::string& extra, const std::string& time = "00:01:00") {
  // Builds one 80 m straight. The extra text follows the last field, so it must bring its own
  // leading comma. It may also repeat a field: FarBay adds a second "bay" at [200, 0, 40], and the
  // expected 200 m from the route holds because the later one counts.
  return R"({"targetTime": ")" + time + R"(", "points": 10,
    "pieces": [{"type": "straight", "length": 80}],
    "start": {"piece": 1, "at": 5, "side": 1.75},
    "checkpoints": [{"piece": 1, "at": 30}],
    "bay": {"piece": 1, "at": 70, "side": 1.75})" +
         extra + "}";
}

// A level template around one checkpoint list.
std::string Level(const std::string& checkpoints, const std::string& children) {
  // The first argument is a list of quoted paths from the level's root, the second the objects
  // that stand under Checkpoints. They are given separately so that a case can number or repeat
  // entries as it likes: Twice lists one object two times.
  return R"({"name": "L", "components": [{"type": "LevelController", "points": 1, "time": "00:01:00"}],
    "children": [{"name": "StartPosition", "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
      {"name": "Checkpoints", "components": [{"type": "CheckpointManager", "_finalCheckpoint": "Bay",
        "_checkpoints": [)" +
         checkpoints + R"(]}], "children": [)" + children + R"(]},
      {"template": "ParkingBay", "name": "Bay"}]})";
}

struct BrokenFile {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores, as GoogleTest requires.
  const char* name;
  std::string file;  // under the content folder
  std::string text;
  // The temporary folder is known only at run time, so the test puts the root in front of this
  // text before it compares.
  std::string line;  // expected, after "<root>/"
};

// GoogleTest finds this by argument lookup and prints the case's name in its output instead of the
// bytes of the struct. It has to stay in the namespace of BrokenFile for that.
void PrintTo(const BrokenFile& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<BrokenFile>& Cases() {
  // Built on the first call, which comes when the suite's parameters are gathered. A new case
  // needs one file with a single problem; a second problem in it would add a line and fail the
  // comparison.
  static const std::vector<BrokenFile> cases = {
      {"LevelWithoutStart", "templates/NoStart.json",
       R"({"name": "NoStart", "components": [{"type": "LevelController", "time": "00:01:00"}]})",
       "templates/NoStart.json: NoStart: a level needs a direct child \"StartPosition\" where "
       "the car starts"},
      {"BadTargetTimeInACourse", "courses/BadTime.json", Course("", "1:30"),
       "courses/BadTime.json: targetTime: \"1:30\" is not a time (expects \"hh:mm:ss\", as "
       "\"00:01:30\")"},
      {"BadTargetTimeInALevel", "templates/BadTime.json",
       R"({"name": "BadTime", "components": [{"type": "LevelController", "time": "soon"}],
           "children": [{"name": "StartPosition"}]})",
       "templates/BadTime.json: BadTime: LevelController: field \"time\" expects a target time "
       "as \"hh:mm:ss\", got \"soon\""},
      {"CheckpointNumbersWithAGap", "templates/Gap.json",
       Level(R"("Checkpoints/Checkpoint 1", "Checkpoints/Checkpoint 3")",
             R"({"name": "Checkpoint 1"}, {"name": "Checkpoint 3"})"),
       "templates/Gap.json: L/Checkpoints/Checkpoint 3: checkpoint 2 of the list is numbered 3 "
       "(number them 1, 2, 3... in driving order, without gaps)"},
      {"CheckpointListedTwice", "templates/Twice.json",
       Level(R"("Checkpoints/Checkpoint 1", "Checkpoints/Checkpoint 1")",
             R"({"name": "Checkpoint 1"})"),
       "templates/Twice.json: L/Checkpoints/Checkpoint 1: two checkpoints are numbered 1"},
      {"CheckpointNameWithoutDigits", "templates/NoDigits.json",
       Level(R"("Checkpoints/Gate")", R"({"name": "Gate"})"),
       "templates/NoDigits.json: L/Checkpoints/Gate: a checkpoint takes its number from its "
       "name; \"Gate\" has none"},
      {"WaitPointWithAPassageTrigger", "templates/WaitAndPass.json",
       R"({"name": "WaitAndPass", "components": [{"type": "WaitPoint"}, {"type": "TriggerAction"}]})",
       "templates/WaitAndPass.json: WaitAndPass: a wait point counts itself once the car has "
       "waited; its TriggerAction would also count it when the car drives through (remove the "
       "TriggerAction)"},
      {"BayTheRouteDoesNotReach", "courses/FarBay.json",
       Course(R"(, "bay": {"position": [200, 0, 40]})"),
       "courses/FarBay.json: bay: the bay is 200 m from the route; it cannot be driven to (at "
       "most 30 m)"},
      {"LevelButtonWithoutALesson", "scenes/Cards.json",
       R"({"objects": [{"name": "25", "components": [{"type": "LevelButton"}]}]})",
       "scenes/Cards.json: 25: a level button stands for the lesson its name numbers; \"25\" "
       "names none of the 20 lessons of courses/lessons.json"},
      {"ParkingZoneWithoutSize", "templates/FlatZone.json",
       R"({"name": "FlatZone", "components": [{"type": "BoxCollider", "isTrigger": true,
           "size": [0.9, 0, 1.4]}, {"type": "ParkingZone"}]})",
       "templates/FlatZone.json: FlatZone: a parking zone needs a BoxCollider trigger with a size "
       "above 0 on every axis"},
      {"NegativeMass", "templates/Heavy.json",
       R"({"name": "Heavy", "components": [{"type": "Rigidbody", "mass": -5}]})",
       "templates/Heavy.json: Heavy: Rigidbody: field \"mass\" expects 0 to 1e+06, got -5"},
      {"NegativeBoxSize", "templates/Box.json",
       R"({"name": "Box", "components": [{"type": "BoxCollider", "size": [1, -2, 1]}]})",
       "templates/Box.json: Box: BoxCollider: field \"size\" expects 0 to 100000, got -2"},
      {"FieldOfViewOutOfRange", "scenes/Wide.json",
       R"({"objects": [{"name": "Eye", "components": [{"type": "Camera", "fieldOfView": 0}]}]})",
       "scenes/Wide.json: Eye: Camera: field \"fieldOfView\" expects 1 to 179, got 0"},
      {"SpeedLimitUnderTen", "courses/Crawl.json",
       Course(R"(, "rules": [{"speedLimit": 5, "template": "Cone", "piece": 1, "at": 20}])"),
       "courses/Crawl.json: rules/1: a speed limit under 10 km/h cannot be kept (got 5)"},
      {"RouteThroughABuilding", "courses/Wall.json",
       Course(R"(, "scenery": [{"building": [10, 8, 6], "piece": 1, "at": 50}])"),
       "courses/Wall.json: scenery/1: the route runs through this building (piece 1)"},
      {"UnknownFieldOfAPiece", "courses/Bend.json",
       R"({"targetTime": "00:01:00", "points": 10, "pieces": [{"type": "straight", "length": 80, "bend": 3}],
          "start": {"piece": 1, "at": 5}, "checkpoints": [{"piece": 1, "at": 30}],
          "bay": {"piece": 1, "at": 70}})",
       "courses/Bend.json: pieces/1: field \"bend\" is unknown (known fields: type, width, length, "
       "bare)"},
      {"PlaceOnAPieceThatIsNotThere", "courses/Nowhere.json",
       Course(R"(, "rules": [{"blinker": "LeftBlinker", "piece": 4, "at": 20}])"),
       "courses/Nowhere.json: rules/1: field \"piece\" expects a piece number 1 to 1, got 4"},
  };
  return cases;
}

class Validator : public test::World, public ::testing::WithParamInterface<BrokenFile> {
 protected:
  void SetUp() override {
    World::SetUp();
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Cases within one process share the path, which works because they run in turn and each
    // starts from a new copy.
    _root = fs::path(::testing::TempDir()) / ("parkline-validate-" + std::to_string(::getpid()));
    // A run that was cut short may have left this folder behind. The recursive copy below does not
    // overwrite, so a file already there would make it throw.
    fs::remove_all(_root);
    fs::copy(kContent, _root, fs::copy_options::recursive);
  }
  void TearDown() override {
    World::TearDown();
    // Takes the broken file away together with the copy, so the next case does not report it as a
    // second problem.
    fs::remove_all(_root);
  }
  fs::path _root;
};

TEST_P(Validator, NamesTheOneProblemOfABrokenFile) {
  const BrokenFile& c = GetParam();
  // The stream is a temporary, closed and flushed at the end of this statement. A named stream
  // still open at the next line could leave the validator reading an incomplete file.
  std::ofstream(_root / c.file) << c.text;
  const std::vector<std::string> problems = ContentValidator::Run(_root.string());
  // The whole list is compared, so a missing line, an extra one or a changed word fails. For
  // NegativeMass the expected entry is the root, a slash and "templates/Heavy.json: Heavy:
  // Rigidbody: ...".
  EXPECT_EQ(problems, std::vector<std::string>{_root.string() + "/" + c.line});
}

// The lambda names the tests after their cases, as in
// Content/Validator.NamesTheOneProblemOfABrokenFile/NegativeMass, instead of by index.
INSTANTIATE_TEST_SUITE_P(Content, Validator, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The course written out in docs/content.md builds as it stands.
TEST(GameContent, TheDocumentedCourseBuilds) {
  std::ifstream in(std::string(PARKLINE_SOURCE_DIR) + "/docs/content.md");
  const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The search for the JSON block starts at this heading, so earlier examples in the document are
  // passed over. Renaming the heading there breaks the test here.
  const size_t section = doc.find("## A complete course");
  ASSERT_NE(section, std::string::npos);
  const size_t begin = doc.find("```json\n", section);
  // The opening fence with its newline is 8 characters long, so begin + 8 is the first character
  // of the JSON and the next fence ends it. The length end - begin - 8 leaves both fences out.
  const size_t end = doc.find("```", begin + 8);
  ASSERT_NE(begin, std::string::npos);
  const DataValue course =
      DataFile::Parse(doc.substr(begin + 8, end - begin - 8), "docs/content.md");
  // Check returns its problems as a list, so a failure prints them; Build, called next, reports a
  // problem by throwing.
  EXPECT_EQ(CourseBuilder::Check(course, "docs/content.md"), std::vector<std::string>{});
  const DataValue level = CourseBuilder::Build(course, "docs/content.md", "Example");
  EXPECT_EQ(level.Find("name")->AsText(), "Example");
}

// The broken-file cases rest on this one: they expect a single line, which holds only while the
// unchanged content yields none.
TEST(GameContent, PassesTheValidator) {
  EXPECT_EQ(ContentValidator::Run(kContent), std::vector<std::string>{});
}

// Every file under content/ built for real: scenes loaded (and woken), templates instantiated
// into the driving scene, courses built and instantiated, with no content error on the way.
class EveryContentFile : public test::World {};

TEST_F(EveryContentFile, Loads) {
  // The error count is shared by the process, so what earlier tests reported has to be cleared
  // before the final check for 0.
  ContentReport::Reset();
  int files = 0;
  for (const char* kind : {"scenes", "templates", "courses"}) {
    for (const auto& e : fs::directory_iterator(kContent + "/" + kind)) {
      const std::string name = e.path().stem().string();
      SCOPED_TRACE(e.path().string());
      files++;
      // kind is a plain char pointer; comparing it with a literal directly would compare
      // addresses, so it is wrapped in a string_view first.
      if (std::string_view(kind) == "scenes") {
        EXPECT_NO_THROW(SceneManager::LoadSceneNow(name));
        Step();
      } else if (std::string_view(kind) == "templates") {
        // Inside a scene whose roots it refers to: the driving scene (the dialogs and the HUD),
        // else the garage (its promotion dialogs) or the level list.
        std::string errors;
        bool built = false;
        // The hosts are tried in this order until one accepts the template. A ContentError moves
        // on to the next host, and its text is kept for the message shown if none of the three
        // works.
        for (const char* host : {"Game", "Garage", "Missions"}) {
          // Loaded anew for each attempt, so a template does not meet objects left by the one
          // before it.
          Scene& s = SceneManager::LoadSceneNow(host);
          try {
            s.Instantiate(name);
            built = true;
          } catch (const ContentError& error) {
            errors += std::string(host) + ": " + error.what() + "\n";
          }
          // Runs after a refused attempt as well, before the next host is loaded.
          Step();
          if (built) break;
        }
        EXPECT_TRUE(built) << errors;
      } else if (name == "lessons") {
        // lessons.json lies among the courses but is the list of them, so it is reloaded and
        // counted rather than built.
        LessonList::Reload();
        EXPECT_GT(LessonList::PlayableCount(), 0);
      } else {
        // A course gets an empty scene, so it has to build without leaning on objects of the
        // driving scene.
        Scene& s = SceneManager::LoadSceneFromJson("Courses", R"({"objects": []})");
        EXPECT_NO_THROW(SceneLoader::InstantiateDescription(
            s, CourseBuilder::BuildNamed(name, name), nullptr, e.path().string()));
      }
    }
  }
  // Without this, folders that hold nothing would pass, since the loop would have nothing to
  // check.
  EXPECT_GT(files, 20);
  // Catches errors that were reported without an exception. The count covers the whole run,
  // including templates that were refused by one host and built in another.
  EXPECT_EQ(ContentReport::errors(), 0);
}

}  // namespace
}  // namespace pl
