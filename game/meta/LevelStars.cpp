/*
 * Shows a level's saved stars on its card. Start finds the level through its button's name, hides
 * all three stars, then turns on those earned; it reads the store once, so later results do not
 * change the card.
 */
#include "game/meta/LevelStars.h"

#include "engine/scene/SceneObject.h"
#include "game/core/SaveSystem.h"
#include "game/meta/LevelButton.h"

namespace pl {

PL_COMPONENT(LevelStars)

void LevelStars::Describe(Fields<LevelStars>& f) {
  f.Field("parentLevel", &LevelStars::parentLevel);
  f.Field("star1", &LevelStars::star1);
  f.Field("star2", &LevelStars::star2);
  f.Field("star3", &LevelStars::star3);
  f.Method("HideStars", &LevelStars::HideStars);
}

void LevelStars::HideStars() {
  SetActive(star1, false);
  SetActive(star2, false);
  SetActive(star3, false);
}

void LevelStars::Start() {
  const SceneObject* level = parentLevel.get();
  index = level ? LevelButton::IndexFromName(level->name()) : -1;
  HideStars();
  stars = SaveSystem::GetLevelStars(index);
  // A count outside 1 to 3 leaves every star hidden. A count of 2 shows the first two.
  if (stars < 1 || stars > 3) return;
  SetActive(star1, true);
  SetActive(star2, stars >= 2);
  SetActive(star3, stars >= 3);
}

}  // namespace pl
