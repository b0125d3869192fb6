#include "game/level/LessonList.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"

namespace pl {
namespace {

std::optional<std::vector<Lesson>>& Cache() {
  static std::optional<std::vector<Lesson>> lessons;
  return lessons;
}

std::vector<Lesson> Read() {
  const std::string path = SceneManager::FindContentFile("courses", "lessons");
  if (path.empty()) throw ContentError("courses/lessons.json: not found in any content folder");
  std::ifstream in(path);
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("lessons") ||
      !doc["lessons"].is_array())
    throw ContentError(path + ": expects {\"lessons\": [...]}");
  std::vector<Lesson> lessons;
  bool unbuiltSeen = false;
  for (size_t i = 0; i < doc["lessons"].size(); ++i) {
    const nlohmann::json& e = doc["lessons"][i];
    const std::string where = path + ": lessons/" + std::to_string(i);
    if (!e.is_object() || !e.contains("title") || !e["title"].is_string() ||
        !e.contains("vehicle") || !e["vehicle"].is_number_integer())
      throw ContentError(where + ": expects a \"title\" text and a \"vehicle\" number");
    Lesson lesson;
    lesson.title = e["title"].get<std::string>();
    lesson.vehicle = e["vehicle"].get<int>();
    if (e.contains("course")) {
      if (!e["course"].is_string()) throw ContentError(where + ": \"course\" expects a text");
      lesson.course = e["course"].get<std::string>();
    }
    if (e.contains("reward")) {
      if (!e["reward"].is_number_integer() || e["reward"].get<int>() < 0)
        throw ContentError(where + ": \"reward\" expects a whole number of coins, 0 or more");
      lesson.reward = e["reward"].get<int>();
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
  for (const Lesson& l : All()) n = std::max(n, l.vehicle + 1);
  return n;
}

void LessonList::Reload() {
  Cache().reset();
}

}  // namespace pl
