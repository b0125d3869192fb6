// The stopwatch of the driving screen. It runs on the wall clock from the first press on the
// gas ("CarMoved") and stops with the run; the next press continues from the time shown, so
// time spent stopped is not counted. Against the level's target T it shows a provisional star
// count and raises "StopGame" beyond 3T (5T with extraTime). It also keeps the run state's
// yourTime current for the completed dialog. Lives on the timer's text element.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Text;
}

class GameTimer : public Component {
 public:
  int64_t targetTime = 0;  // 100-ns ticks: the level's target, copied on "LevelSetup"
  bool doCompare = false;  // compare against targetTime; turned on by level set-up
  int compareStatus = 0;   // last comparison of elapsed and target: -1 below, 0 equal, 1 above
  Handle<ui::Text> stars;  // shows the provisional star count "3", "2" or "1"
  bool extraTime = false;  // the run fails beyond 5T instead of 3T

  static void Describe(Fields<GameTimer>& f);

  // The scene's timer, or nullptr.
  static GameTimer* instance() { return _instance.get(); }

  // Counts from _pomak (the time shown at the last stop).
  void StartTimer();
  // Shows `elapsed` (100-ns ticks) and remembers it as the time last shown.
  void UpdateTimer(int64_t elapsed);
  // Wall-clock time since the timer's start point, 100-ns ticks.
  int64_t GetCurrentTime() const;
  void StopTimer();
  // Starts or continues: from the time of the last running frame, or after a rewind from the
  // time shown at the stop.
  void ResumeTimer();
  void SetTargetTimes();

  bool isRunning() const { return _isTimerEnabled; }

  void Awake() override;
  void Update() override;

 private:
  void Compare(int64_t elapsed);

  static inline Handle<GameTimer> _instance;

  Handle<ui::Text> _timerText;  // the text element of this object
  int64_t _startTime = 0;       // wall clock, 100-ns ticks since the Unix epoch
  bool _isTimerEnabled = false;
  int64_t _pomak = 0;     // 100-ns ticks: the resume offset after a rewind (_lastTime at the stop)
  int64_t _lastTime = 0;  // 100-ns ticks: the duration last shown
  int64_t _stopTime = 0;  // 100-ns ticks: the elapsed time at the last running frame
};

}  // namespace pl
