// Settles a completed run when the level-completed dialog opens: stars from the infraction
// count, the level's best stars, its completed mark and the next level's unlock, the run's
// tally paid into the coins, then the tally shown. Lives on a text element of that dialog,
// which the scene must author inactive (an active one would settle while the scene loads).
//
// One settlement per attempt. The dialog can open again in the same run (closed with the back
// key, paused, resumed, the car driven out of the bay and parked again); those openings show
// the settled stars and tally and pay nothing. A restart reloads the scene: a new attempt.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Text;
}
class StaticHelper;

class UI_LevelPoints : public Component {
 public:
  // Settles the attempt, or on a later call in the same attempt shows its settlement again.
  // Needs the scene's StaticHelper and UI_DoubleCash; without either it writes nothing and
  // throws a content error naming this object.
  void Refresh();

  void Awake() override;
  void OnEnable() override;

 private:
  // Kept beside the run state it belongs to: the handle reads empty once that StaticHelper
  // dies with its scene, so every scene load is a fresh attempt, and every UI_LevelPoints of
  // one scene shares it.
  struct Settlement {
    Handle<StaticHelper> run;
    int stars = 0;   // 0 to 3
    int points = 0;  // the tally paid into the coins
  };
  static Settlement _settled;

  void Show(int points);

  Handle<ui::Text> _text;
};

}  // namespace pl
