/*
 * Captions a generated-lesson card and requests its lesson when pressed. The `daily` flag picks
 * the branch in both Refresh and Click, and both read the selected vehicle afresh, so the
 * difficulty shown and the lesson requested follow the current selection as of each call.
 */
#include "game/meta/GeneratedLessonCard.h"

#include "engine/prefs/PreferencesStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"
#include "game/courses/EndlessLessons.h"
#include "game/ui/LoadingScreen.h"

namespace pl {

PL_COMPONENT(GeneratedLessonCard)

void GeneratedLessonCard::Describe(Fields<GeneratedLessonCard>& f) {
  f.Field("daily", &GeneratedLessonCard::daily);
  f.Field("caption", &GeneratedLessonCard::caption);
  f.Method("Refresh", &GeneratedLessonCard::Refresh);
  f.Method("Click", &GeneratedLessonCard::Click);
  f.Listen(Events::RefreshUI, &GeneratedLessonCard::Refresh);
}

void GeneratedLessonCard::Start() {
  if (auto* button = GetComponent<ui::Button>()) button->onClick.AddListener([this] { Click(); });
  Refresh();
}

void GeneratedLessonCard::Refresh() {
  ui::Text* text = caption.get();
  if (!text) return;
  // A missing entry reads as 0 stars and so gives the invitation instead of a score. The key is
  // built from today's date at each call, so a new day starts without yesterday's stars.
  if (daily) {
    const int stars = PreferencesStore::Current().GetInt(
        EndlessLessons::DailyStarsKey(EndlessLessons::Today()), 0);
    text->text = stars > 0 ? "TODAY'S BEST: " + std::to_string(stars) + " OF 3 STARS"
                           : "A NEW LESSON EVERY DAY";
  } else {
    const CourseRequest next = EndlessLessons::EndlessNext(SaveSystem::GetSelectedVehicle());
    text->text = "DIFFICULTY " + std::to_string(next.difficulty) + " OF 5";
  }
}

void GeneratedLessonCard::Click() {
  // Further presses are ignored while a request is pending, so a double press does not ask twice.
  if (EndlessLessons::HasPending()) return;
  if (LoadingScreen* loading = LoadingScreen::instance()) loading->Show();
  EndlessLessons::Request(daily ? LessonKind::Daily : LessonKind::Endless,
                          SaveSystem::GetSelectedVehicle());
}

}  // namespace pl
