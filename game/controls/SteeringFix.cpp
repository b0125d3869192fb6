/*
 * Hides and shows the image on its object through the colour's alpha, leaving the object active. A
 * run stop hides it and a resume shows it.
 */
#include "game/controls/SteeringFix.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "game/core/RunStopEvents.h"

namespace pl {

PL_COMPONENT(SteeringFix)

void SteeringFix::Describe(Fields<SteeringFix>& f) {
  f.Method("Hide", &SteeringFix::Hide);
  f.Method("Show", &SteeringFix::Show);
  Events::ListenRunStopAndResume(f, &SteeringFix::Hide, &SteeringFix::Show);
}

void SteeringFix::Hide() {
  if (auto* image = GetComponent<ui::Image>()) image->color = Color{1, 1, 1, 0};
}

// Sets plain white, so any other tint is lost.
void SteeringFix::Show() {
  if (auto* image = GetComponent<ui::Image>()) image->color = Color{1, 1, 1, 1};
}

}  // namespace pl
