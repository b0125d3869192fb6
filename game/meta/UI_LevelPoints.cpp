#include "game/meta/UI_LevelPoints.h"

#include <string>

#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/courses/EndlessLessons.h"
#include "game/courses/GeneratedLesson.h"
#include "game/level/StarRules.h"
#include "game/meta/UI_DoubleCash.h"

namespace pl {

PL_COMPONENT(UI_LevelPoints)

UI_LevelPoints::Settlement UI_LevelPoints::_settled;

void UI_LevelPoints::Awake() {
  _text = GetComponent<ui::Text>();
}

void UI_LevelPoints::OnEnable() {
  Refresh();
}

void UI_LevelPoints::Refresh() {
  StaticHelper* run = StaticHelper::instance();
  UI_DoubleCash* doubleCash = UI_DoubleCash::instance();
  // Checked before the first write, so a badly built scene never leaves a half-settled level.
  if (!run || !doubleCash) {
    throw ContentError(scene().name() + ": " + gameObject().Path() + ": UI_LevelPoints needs " +
                       (run ? "a UI_DoubleCash on an object that is awake before the completed "
                              "dialog opens"
                            : "a StaticHelper in the scene"));
  }

  if (_settled.run == run) {
    // Nothing is paid again. The double-cash button keeps whatever state the first opening and
    // the player left it in: offering it again would pay the double a second time.
    run->starsAwarded = _settled.stars;
    run->pointsToDouble = _settled.points;
    Show(_settled.points);
    return;
  }

  // The stars, the completion, the next level's unlock and the coins are saved together or not
  // at all. The batch ends before the listeners below run: their failure cannot undo it.
  SaveSystem::Batch batch;
  // Stars follow the infractions only; the timer's provisional value is overwritten.
  run->starsAwarded = StarsForInfractions(run->numberOfInfractions);
  const int level = run->currentLevel;
  run->pointsToDouble = run->pointsWon;
  doubleCash->Refresh();
  if (GeneratedLesson::IsGenerated(level)) {
    // A generated lesson pays like a career lesson but is no career level to complete.
    EndlessLessons::Completed(run->starsAwarded);
  } else {
    SaveSystem::SetLevelStars(level, run->starsAwarded);
    SaveSystem::SetLevelCompleted(level);
    SaveSystem::SetLevelUnlocked(level + 1);
  }
  SaveSystem::AddPoints(run->pointsWon, false);
  // Marked as soon as the coins are paid: a failing "RefreshCoins" listener below must not
  // leave the attempt payable again.
  _settled = {Handle<StaticHelper>(run), run->starsAwarded, run->pointsWon};
  batch.End();
  EventManager::Trigger(Events::RefreshCoins);
  Show(run->pointsWon);
}

void UI_LevelPoints::Show(int points) {
  if (ui::Text* t = _text.get()) t->text = std::to_string(points);
}

}  // namespace pl
