/*
 * Fills the LevelsController's list during Awake, so that it is complete when that controller's
 * Start reads its size and compares positions with the stored selection. Position in the list is
 * the lesson number, so a lesson that is not built still needs its slot. Objects are created
 * inactive, and the controller's Start switches the selected one on in a career run.
 */
#include "game/level/LessonLevels.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/courses/CourseBuilder.h"
#include "game/courses/GeneratedLesson.h"
#include "game/level/LessonList.h"

namespace pl {

PL_COMPONENT(LessonLevels)

void LessonLevels::Describe(Fields<LessonLevels>& f) {
  f.ExecutionOrder(kExecutionOrder);
}

void LessonLevels::Awake() {
  auto* controller = gameObject().GetComponent<LevelsController>();
  if (!controller)
    throw ContentError(gameObject().Path() + ": LessonLevels needs a LevelsController");
  // A career run builds only the lesson it drives; the others keep an empty slot, so the list
  // still counts every lesson. (Building all of them took most of the scene's load.)
  const bool career = StaticHelper::gameMode == 1;
  const int chosen = SaveSystem::GetSelectedLevel();
  // With lesson 2 selected in a career run, slots 0 and 1 stay empty and slot 2 is built; outside
  // career mode every index is wanted.
  const auto wanted = [&](size_t i) { return !career || static_cast<int>(i) == chosen; };
  const std::vector<Lesson>& lessons = LessonList::All();
  // Stopping at the first lesson without a course loses nothing, as LessonList rejects a playable
  // lesson that follows an unbuilt one.
  for (size_t i = 0; i < lessons.size() && lessons[i].Playable(); ++i) {
    if (!wanted(i)) {
      controller->levels.emplace_back();
      continue;
    }
    const std::string name = "Lesson " + std::to_string(i + 1);
    SceneObject* level = nullptr;
    if (!CourseBuilder::FileOf(lessons[i].course).empty()) {
      DataValue desc = CourseBuilder::BuildNamed(lessons[i].course, name);
      // Set in the description, before the object exists, so the level is not created active ahead
      // of the controller's choice.
      desc.Set("active", false);
      level = &SceneLoader::InstantiateDescription(scene(), desc, &gameObject(),
                                                   CourseBuilder::FileOf(lessons[i].course));
    } else {
      DataValue inst = DataValue::MakeObject();
      inst.Set("name", name);
      inst.Set("active", false);
      inst.Set("template", lessons[i].course);
      level = &SceneLoader::InstantiateDescription(scene(), inst, &gameObject(), "lessons.json");
    }
    controller->levels.emplace_back(level);
  }
  // A generated lesson to play or to prove comes right after the career's.
  const auto& generated = GeneratedLesson::Current();
  // In a career run with another lesson selected, the generated one gets only an empty slot.
  if (generated && !wanted(static_cast<size_t>(GeneratedLesson::Index()))) {
    controller->levels.emplace_back();
  } else if (generated) {
    DataValue desc = CourseBuilder::Build(generated->course, generated->file,
                                          "Lesson " + std::to_string(GeneratedLesson::Index() + 1));
    desc.Set("active", false);
    controller->levels.emplace_back(
        &SceneLoader::InstantiateDescription(scene(), desc, &gameObject(), generated->file));
  }
}

}  // namespace pl
