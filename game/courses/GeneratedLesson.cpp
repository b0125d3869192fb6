/*
 * Keeps one process-wide slot, built on first use: Set replaces its lesson, Clear empties it, and
 * Current returns a reference through which later changes show.
 */
#include "game/courses/GeneratedLesson.h"

#include "game/level/LessonList.h"

namespace pl {
namespace {

std::optional<GeneratedCourse>& Slot() {
  static std::optional<GeneratedCourse> slot;
  return slot;
}

}  // namespace

void GeneratedLesson::Set(GeneratedCourse lesson) {
  Slot() = std::move(lesson);
}

void GeneratedLesson::Clear() {
  Slot().reset();
}

const std::optional<GeneratedCourse>& GeneratedLesson::Current() {
  return Slot();
}

int GeneratedLesson::Index() {
  return LessonList::PlayableCount();
}

}  // namespace pl
