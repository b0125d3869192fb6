#include "game/meta/StarsController.h"

#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(StarsController)

void StarsController::Describe(Fields<StarsController>& f) {
  f.Field("stars", &StarsController::stars);
  f.Field("number", &StarsController::number);
}

void StarsController::Hide() {
  for (const Handle<SceneObject>& star : stars) {
    if (SceneObject* o = star.get()) o->SetActive(false);
  }
}

void StarsController::Show() {
  for (size_t i = 0; i < stars.size() && static_cast<int>(i) < number; ++i) {
    if (SceneObject* o = stars[i].get()) o->SetActive(true);
  }
}

void StarsController::Start() {
  Hide();
  if (const StaticHelper* run = StaticHelper::instance()) number = run->starsAwarded;
  Show();
}

}  // namespace pl
