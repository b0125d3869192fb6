/*
 * Fills in a lesson card's title once, at start, using LevelButton's name rule so that card and
 * button agree on the index. A missing parent or a name that is no number gives -1, which fails
 * the range check and leaves the text alone.
 */
#include "game/meta/LessonTitle.h"

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/level/LessonList.h"
#include "game/meta/LevelButton.h"

namespace pl {

PL_COMPONENT(LessonTitle)

void LessonTitle::Describe(Fields<LessonTitle>& f) {
  f.Field("parentLevel", &LessonTitle::parentLevel);
}

void LessonTitle::Start() {
  const SceneObject* level = parentLevel.get();
  index = level ? LevelButton::IndexFromName(level->name()) : -1;
  ui::Text* text = GetComponent<ui::Text>();
  if (!text) return;
  try {
    const std::vector<Lesson>& lessons = LessonList::All();
    if (index >= 0 && index < static_cast<int>(lessons.size()))
      text->text = lessons[static_cast<size_t>(index)].title;
  } catch (const ContentError& e) {
    Log::Error("{}: the lesson list cannot be read: {}", gameObject().Path(), e.what());
  }
}

}  // namespace pl
