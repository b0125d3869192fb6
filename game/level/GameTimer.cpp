#include "game/level/GameTimer.h"

#include <algorithm>

#include "engine/scene/SceneSingleton.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/StaticHelper.h"
#include "game/level/DurationText.h"
#include "game/level/StarRules.h"

namespace pl {

PL_COMPONENT(GameTimer)

namespace {

// Half away from zero, as the wall clock's millisecond arithmetic rounds.
int64_t RoundToMilliseconds(int64_t ticks) {
  constexpr int64_t ms = DurationText::kTicksPerMillisecond;
  return ticks >= 0 ? (ticks + ms / 2) / ms * ms : -((-ticks + ms / 2) / ms * ms);
}

// The badge shows the stars the result would give now: the timer's, but never more than the
// run's infractions leave.
void ShowStars(const Handle<ui::Text>& text, int timerStars) {
  static constexpr const char* kDigits[] = {"0", "1", "2", "3"};
  int shown = timerStars;
  if (StaticHelper* run = StaticHelper::instance())
    shown = std::min(shown, StarsForInfractions(run->numberOfInfractions));
  if (ui::Text* t = text.get()) t->text = kDigits[std::clamp(shown, 0, 3)];
}

}  // namespace

void GameTimer::Describe(Fields<GameTimer>& f) {
  f.Field("stars", &GameTimer::stars);
  f.Field("extraTime", &GameTimer::extraTime);
  f.Listen(Events::CarMoved, &GameTimer::ResumeTimer);
  f.Listen(Events::RestartByCollision, &GameTimer::StopTimer);
  f.Listen(Events::SuccessfulParking, &GameTimer::StopTimer);
  f.Listen(Events::StopGame, &GameTimer::StopTimer);
  f.Listen(Events::LevelSetup, &GameTimer::SetTargetTimes);
}

void GameTimer::Awake() {
  if (!ClaimSingleton(_instance, this)) return;
  _timerText = GetComponent<ui::Text>();
}

void GameTimer::Update() {
  if (!_isTimerEnabled) return;
  const int64_t elapsed = GetCurrentTime();
  UpdateTimer(elapsed);
  _stopTime = elapsed;
  // Written every running frame, so the completed dialog reads the final time whichever
  // "SuccessfulParking" listener runs first.
  if (StaticHelper* run = StaticHelper::instance()) run->yourTime = elapsed;
  // Free driving sets no target: with a zero target every time would count as a failure.
  if (!doCompare || targetTime == 0) return;
  Compare(elapsed);
}

void GameTimer::Compare(int64_t elapsed) {
  const int64_t target = targetTime;
  compareStatus = elapsed < target ? -1 : (elapsed == target ? 0 : 1);
  if (elapsed <= target) {
    ShowStars(stars, 3);
    return;
  }
  // Whole ticks compare exactly, as the real-number seconds of the rule would.
  const int64_t over = elapsed - target;
  StaticHelper* run = StaticHelper::instance();
  if (over <= target) {
    ShowStars(stars, 2);
    if (run) run->starsAwarded = 2;
  } else if (over < 2 * target) {
    ShowStars(stars, 1);
    if (run) run->starsAwarded = 1;
  } else if (over == 2 * target) {
    // Exactly three times the target: neither a star change nor a failure yet.
  } else if (extraTime && over <= 4 * target) {
    // The level grants extra time up to five times the target.
  } else {
    // StopTimer listens too, so this is raised once.
    EventManager::Trigger(Events::StopGame);
  }
}

void GameTimer::StartTimer() {
  _startTime = WallClock::NowTicks() - _pomak;
  _isTimerEnabled = true;
}

void GameTimer::UpdateTimer(int64_t elapsed) {
  if (ui::Text* t = _timerText.get()) DurationText::Format(elapsed, t->text);
  _lastTime = elapsed;
}

int64_t GameTimer::GetCurrentTime() const {
  return WallClock::NowTicks() - _startTime;
}

void GameTimer::StopTimer() {
  _isTimerEnabled = false;
  _pomak = _lastTime;
}

void GameTimer::ResumeTimer() {
  _startTime = WallClock::NowTicks();
  int64_t offset = _stopTime;
  StaticHelper* run = StaticHelper::instance();
  if (run && run->isRewind) {
    run->isRewind = false;
    offset = _pomak;
  }
  _startTime -= RoundToMilliseconds(offset);
  _isTimerEnabled = true;
}

void GameTimer::SetTargetTimes() {
  doCompare = true;
  if (StaticHelper* run = StaticHelper::instance()) targetTime = run->targetTime;
}

}  // namespace pl
