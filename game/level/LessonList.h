// The career's one list of lessons (content/courses/lessons.json): the Game scene's levels, the
// Missions cards, the level rewards, the autopilot's end-to-end runs and the tests all read it,
// so adding a lesson is adding its course and one line there. A lesson whose course is not
// built yet is listed with an empty `course`: its card shows locked and it cannot be started.
#pragma once

#include <string>
#include <vector>

namespace pl {

struct Lesson {
  std::string title;   // shown on its card
  int vehicle = 0;     // the vehicle block it belongs to (garage vehicle index)
  std::string course;  // the course or level template that builds it; empty: not built yet
  int reward = 0;      // coins: what a clean three-star drive of it pays
  bool Playable() const { return !course.empty(); }
};

class LessonList {
 public:
  LessonList() = delete;

  // Read once from the content folders; a bad file is a ContentError naming it and the entry.
  static const std::vector<Lesson>& All();
  // How many lessons can be started (a prefix of All(): lessons are built in order).
  static int PlayableCount();
  // How many vehicles the career is built for: one block of lessons each.
  static int VehicleCount();
  // Forget the cached list (tests that point the content folders elsewhere).
  static void Reload();
};

}  // namespace pl
