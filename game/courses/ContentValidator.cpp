/*
 * Finds problems by building content into throwaway scenes and inspecting the objects that result.
 * Run points the content search at one folder, empties the template cache and the lesson list,
 * builds each scene, template and course file in turn, and puts the former roots back at the end.
 * A ContentError while building becomes one problem line; a file that builds is walked object by
 * object by the Inspector, which appends to the same list. CheckCourse takes the same steps for
 * one course already in memory, with the content roots left as they are.
 */
#include "game/courses/ContentValidator.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/DataFile.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "game/courses/CourseBuilder.h"
#include "game/level/CarManager.h"
#include "game/level/CheckpointManager.h"
#include "game/level/DurationParser.h"
#include "game/level/LessonList.h"
#include "game/level/LevelController.h"
#include "game/level/ParkingZone.h"
#include "game/level/TriggerAction.h"
#include "game/rules/WaitPoint.h"

namespace pl {
namespace {

// A folder that cannot be opened gives an empty list instead of an exception, so a content folder
// may lack one of the three kinds.
std::vector<std::string> JsonFiles(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path().string());
  }
  // Directory order is unspecified; sorting keeps the problem lines in the same order from run to
  // run.
  std::sort(out.begin(), out.end());
  return out;
}

void Walk(SceneObject& o, const std::function<void(SceneObject&)>& fn) {
  fn(o);
  for (SceneObject* c : o.children()) Walk(*c, fn);
}

// A level button stands for the level its whole name numbers ("3").
std::optional<int> WholeNumber(const std::string& name) {
  // The unsigned char parameter matters: isdigit is undefined for negative values, which a plain
  // char of a UTF-8 name can have.
  if (name.empty() ||
      !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  // Six digits at most keep stoi inside the range of int: "999999" is converted, "1000000" counts
  // as no number.
  if (name.size() > 6) return std::nullopt;
  return std::stoi(name);
}

bool Positive(const Vec3& v) {
  return v.x > 0 && v.y > 0 && v.z > 0;
}

class Inspector {
 public:
  // `templateFile`: the file is a template, whose root's name is a placeholder that each
  // instance replaces (a lesson card is named after its lesson where it is placed).
  Inspector(std::string file, size_t lessons, std::vector<std::string>& out, bool templateFile)
      : _file(std::move(file)), _lessons(lessons), _out(out), _templateFile(templateFile) {}

  void Object(SceneObject& o) {
    for (const auto& comp : o.components()) {
      Component& c = *comp;
      if (auto* level = dynamic_cast<LevelController*>(&c)) Level(o, *level);
      if (auto* course = dynamic_cast<CheckpointManager*>(&c)) Checkpoints(o, *course);
      if (dynamic_cast<WaitPoint*>(&c) && o.GetComponent<TriggerAction>())
        Problem(o,
                "a wait point counts itself once the car has waited; its TriggerAction would "
                "also count it when the car drives through (remove the TriggerAction)");
      if (dynamic_cast<ParkingZone*>(&c)) {
        auto* box = o.GetComponent<BoxCollider>();
        if (!box || !Positive(box->size()))
          Problem(o,
                  "a parking zone needs a BoxCollider trigger with a size above 0 on every axis");
      }
      if (auto* car = dynamic_cast<CarManager*>(&c); car && !Positive(car->ParkingSize()))
        Problem(o, "CarManager: field \"_parkingSize\" expects a size above 0 on every axis");
      // Only the root of a template file is exempt; a level button deeper in the template keeps
      // its name in each instance, so it is checked here.
      if (c.type().name == "LevelButton" && !(_templateFile && !o.parent())) {
        const std::optional<int> n = WholeNumber(o.name());
        if (!n || *n < 1 || static_cast<size_t>(*n) > _lessons)
          Problem(o, "a level button stands for the lesson its name numbers; \"" + o.name() +
                         "\" names none of the " + std::to_string(_lessons) +
                         " lessons of courses/lessons.json");
      }
    }
  }

 private:
  void Problem(SceneObject& o, const std::string& what) {
    _out.push_back(_file + ": " + o.Path() + ": " + what);
  }

  void Level(SceneObject& o, LevelController& level) {
    if (!o.FindChild("StartPosition"))
      Problem(o, "a level needs a direct child \"StartPosition\" where the car starts");
    if (!DurationParser::Parse(level.time))
      Problem(o, "LevelController: field \"time\" expects a target time as \"hh:mm:ss\", got \"" +
                     level.time + "\"");
  }

  // Walks the list in driving order and reports at most one problem for each entry: empty,
  // unnumbered, repeated, or out of place.
  void Checkpoints(SceneObject& o, CheckpointManager& course) {
    std::map<int, std::string> numbers;
    for (size_t k = 0; k < course._checkpoints.size(); ++k) {
      SceneObject* cp = course._checkpoints[k].get();
      if (!cp) {
        Problem(o, "CheckpointManager: checkpoint " + std::to_string(k + 1) + " is empty");
        continue;
      }
      const int n = TriggerAction::NumberInName(cp->name());
      if (n <= 0) {
        Problem(*cp,
                "a checkpoint takes its number from its name; \"" + cp->name() + "\" has none");
        continue;
      }
      // emplace refuses a number that is already in the map, which is how a repeat is noticed; the
      // first holder stays registered.
      if (!numbers.emplace(n, cp->name()).second) {
        Problem(*cp, "two checkpoints are numbered " + std::to_string(n));
        continue;
      }
      // List positions count from 0 and names from 1. With names numbered 1, 2, 4 the third entry
      // has k = 2, expects 3, finds 4 and is reported.
      if (n != static_cast<int>(k + 1))
        Problem(*cp, "checkpoint " + std::to_string(k + 1) + " of the list is numbered " +
                         std::to_string(n) +
                         " (number them 1, 2, 3... in driving order, without gaps)");
    }
    if (!course._finalCheckpoint.get())
      Problem(o, "CheckpointManager: field \"_finalCheckpoint\" names no bay");
  }

  std::string _file;
  size_t _lessons;
  // A reference to the caller's list, which must outlive the inspector.
  std::vector<std::string>& _out;
  bool _templateFile = false;
};

void Inspect(Scene& scene, const std::string& file, size_t lessons, std::vector<std::string>& out,
             bool templateFile) {
  Inspector in(file, lessons, out, templateFile);
  for (SceneObject* root : scene.roots()) Walk(*root, [&](SceneObject& o) { in.Object(o); });
}

}  // namespace

std::vector<std::string> ContentValidator::Run(const std::string& root) {
  // Kept so the process finds its own content again after the run; the roots are global to
  // SceneManager.
  const std::vector<std::string> saved = SceneManager::ContentRoots();
  SceneManager::SetContentRoots({root});
  // Templates and lessons loaded under the former roots would otherwise be taken for those of the
  // folder being checked. The same two calls follow the restore at the end, for the opposite
  // reason.
  SceneLoader::ClearTemplateCache();
  LessonList::Reload();
  std::vector<std::string> problems;

  size_t lessonCount = 0;
  try {
    const std::vector<Lesson>& lessons = LessonList::All();
    lessonCount = lessons.size();
    for (size_t i = 0; i < lessons.size(); ++i) {
      const std::string& course = lessons[i].course;
      if (!lessons[i].Playable()) continue;
      // A lesson may be played from a course file or from a hand-made level template, so it is
      // reported only when neither exists.
      if (SceneManager::FindContentFile("courses", course).empty() &&
          SceneManager::FindContentFile("templates", course).empty())
        problems.push_back(root + "/courses/lessons.json: lessons/" + std::to_string(i) +
                           ": \"course\" names no course or level template \"" + course + "\"");
    }
  } catch (const ContentError& e) {
    problems.push_back(e.what());
  }

  for (const char* kind : {"scenes", "templates", "courses"}) {
    for (const std::string& file : JsonFiles(root + "/" + kind)) {
      const std::string stem = std::filesystem::path(file).stem().string();
      // lessons.json shares the folder with the courses but is the lesson list, already read
      // above.
      if (std::string_view(kind) == "courses" && stem == "lessons") continue;
      Scene scratch("Validate");
      try {
        const DataValue doc = DataFile::Read(file);
        if (std::string_view(kind) == "scenes") {
          SceneLoader::BuildOnly(scratch, doc, file);
        } else if (std::string_view(kind) == "templates") {
          // A template is built the way a scene uses it: through a small object that names it,
          // which the loader resolves by the file's stem.
          DataValue instance = DataValue::MakeObject();
          instance.Set("template", stem);
          SceneLoader::BuildOnly(scratch, instance, file);
        } else {
          // Check gathers all the problems of the course, while Build stops at the first one, so
          // Build runs only once Check has found none.
          std::vector<std::string> found = CourseBuilder::Check(doc, file);
          if (!found.empty()) {
            problems.insert(problems.end(), found.begin(), found.end());
            continue;
          }
          SceneLoader::BuildOnly(scratch, CourseBuilder::Build(doc, file, stem), file);
        }
      } catch (const ContentError& e) {
        // The scene is only partly built at this point, so inspecting it would add misleading
        // lines; the error alone is kept.
        problems.push_back(e.what());
        continue;
      }
      Inspect(scratch, file, lessonCount, problems, std::string_view(kind) == "templates");
    }
  }

  SceneManager::SetContentRoots(saved);
  SceneLoader::ClearTemplateCache();
  LessonList::Reload();
  return problems;
}

std::vector<std::string> ContentValidator::CheckCourse(const DataValue& course,
                                                       const std::string& file) {
  // A course with problems of its own is not built; the caller gets that list as it stands.
  std::vector<std::string> problems = CourseBuilder::Check(course, file);
  if (!problems.empty()) return problems;
  Scene scratch("Validate");
  try {
    SceneLoader::BuildOnly(scratch, CourseBuilder::Build(course, file, "Generated"), file);
  } catch (const ContentError& e) {
    problems.push_back(e.what());
    return problems;
  }
  size_t lessons = 0;
  try {
    lessons = LessonList::All().size();
  } catch (const ContentError&) {
  }
  Inspect(scratch, file, lessons, problems, false);
  return problems;
}

}  // namespace pl
