// The stars row of the completed dialog: before its first frame it hides every star, then the
// first `number` of them (the run state's starsAwarded) pop in one after another, `interval`
// seconds apart, each with a chime ("starPop") and a little overshoot of its size. Its dialog
// opens after the settlement, so the row shows the settled stars. Real time: the dialog may
// open with the game paused.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class StarsController : public Component {
 public:
  std::vector<Handle<SceneObject>> stars;  // the star images in display order
  int number = 0;                          // how many to show
  float interval = 0.35f;                  // seconds between stars (0: all at once)
  float popSeconds = 0.25f;                // how long a star's size overshoots

  static void Describe(Fields<StarsController>& f);

  // Deactivates every star.
  void Hide();
  // Activates the stars before position `number` at once; the others are left as they are.
  void Show();
  // Size factor of a star `t` seconds after it popped in over `seconds`: from 0.4 through a
  // peak above 1 back to exactly 1 at the end.
  static float PopScale(float t, float seconds);

  void Start() override;
  void Update() override;

 private:
  std::vector<Vec2> _sizes;  // each star's own size
  int _popped = 0;
  float _clock = 0;
};

}  // namespace pl
