// The one line that tells the player their progress cannot be saved this run (the save store
// could not write to its file and keeps the run's values in memory). The app arms it once at
// start-up; it rides on top of every scene until it has been on screen long enough, so a
// scene change does not cut it short or show it twice.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Text;
}

class SaveNotice : public Component {
 public:
  static constexpr const char* kText = "PROGRESS CANNOT BE SAVED THIS RUN";
  static constexpr float kShowSeconds = 8;  // seconds of real time on screen

  static void Describe(Fields<SaveNotice>&) {}

  // Once per run: from now on each scene that loads carries the notice until it has been
  // shown for kShowSeconds.
  static void Arm();
  // Adds the notice to a newly loaded scene while it still has time to show (a load listener).
  static void AddTo(Scene& scene);
  static bool showing() { return _remaining > 0; }

  void Awake() override;
  void Update() override;

 private:
  static inline float _remaining = 0;  // seconds of real time still to show
  static inline bool _told = false;    // the log line that says it was shown
};

}  // namespace pl
