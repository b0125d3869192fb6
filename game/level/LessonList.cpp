/*
 * Parses and validates the lesson file on the first request, then serves the cached vector, from
 * which both counts are computed. Read throws before anything is stored, so after a bad file the
 * cache stays empty and the next call reads again.
 */
#include "game/level/LessonList.h"

#include <algorithm>
#include <optional>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/DataFile.h"
#include "engine/scene/SceneManager.h"

namespace pl {
namespace {

// The optional tells a list not read yet from one that was read and has no entries.
std::optional<std::vector<Lesson>>& Cache() {
  static std::optional<std::vector<Lesson>> lessons;
  return lessons;
}

std::vector<Lesson> Read() {
  const std::string path = SceneManager::FindContentFile("courses", "lessons");
  if (path.empty()) throw ContentError("courses/lessons.json: not found in any content folder");
  const DataValue doc = DataFile::Read(path);
  const DataValue* list = doc.Find("lessons");
  if (!doc.IsObject() || !list || !list->IsArray())
    throw ContentError(path + ": expects {\"lessons\": [...]}");
  std::vector<Lesson> lessons;
  // Set once an entry without a course has passed. Courses "a", none, "b" therefore fail at
  // lessons/2, which keeps the playable lessons a prefix of the list.
  bool unbuiltSeen = false;
  for (size_t i = 0; i < list->size(); ++i) {
    const DataValue& e = (*list)[i];
    const std::string where = path + ": lessons/" + std::to_string(i);
    const DataValue* title = e.Find("title");
    const DataValue* vehicle = e.Find("vehicle");
    if (!e.IsObject() || !title || !title->IsText() || !vehicle || !vehicle->IsInteger())
      throw ContentError(where + ": expects a \"title\" text and a \"vehicle\" number");
    // A misspelt optional key would otherwise go unnoticed and leave its default, such as a reward
    // of 0.
    for (const DataValue::Member& m : e.members()) {
      if (m.key != "title" && m.key != "vehicle" && m.key != "course" && m.key != "reward")
        throw ContentError(where + ": field \"" + m.key +
                           "\" is unknown (known fields: title, vehicle, course, reward)");
    }
    Lesson lesson;
    lesson.title = title->AsText();
    lesson.vehicle = static_cast<int>(vehicle->AsInteger());
    // A missing course and an empty text mean the same: the lesson is not playable.
    if (const DataValue* course = e.Find("course")) {
      if (!course->IsText()) throw ContentError(where + ": \"course\" expects a text");
      lesson.course = course->AsText();
    }
    if (const DataValue* reward = e.Find("reward")) {
      if (!reward->IsInteger() || reward->AsInteger() < 0)
        throw ContentError(where + ": \"reward\" expects a whole number of coins, 0 or more");
      lesson.reward = static_cast<int>(reward->AsInteger());
    }
    if (lesson.vehicle < 0) throw ContentError(where + ": \"vehicle\" expects 0 or more");
    if (lesson.Playable() && unbuiltSeen)
      throw ContentError(where + ": a built lesson follows one that is not built yet");
    unbuiltSeen = unbuiltSeen || !lesson.Playable();
    lessons.push_back(std::move(lesson));
  }
  return lessons;
}

}  // namespace

// The reference points into the cache and is valid only until Reload.
const std::vector<Lesson>& LessonList::All() {
  auto& cache = Cache();
  if (!cache) cache = Read();
  return *cache;
}

int LessonList::PlayableCount() {
  int n = 0;
  for (const Lesson& l : All()) n += l.Playable() ? 1 : 0;
  return n;
}

int LessonList::VehicleCount() {
  int n = 0;
  // Vehicle numbers start at 0, so the highest one plus 1 is the count: vehicles 0, 0 and 2 give
  // 3. An empty list gives 0.
  for (const Lesson& l : All()) n = std::max(n, l.vehicle + 1);
  return n;
}

void LessonList::Reload() {
  Cache().reset();
}

}  // namespace pl
