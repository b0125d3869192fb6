/*
 * Turns clicks on the two indicator buttons into a pair of flags on StaticHelper, the only state
 * used here. A click reads its own side's flag first: if it is set, both flags go off, otherwise
 * that side goes on and the other off, so these handlers never leave both sides on. Start clears
 * the pair.
 */
#include "game/rules/IndicatorClick.h"

#include <stdexcept>

#include "engine/scene/ComponentRegistry.h"
#include "game/core/StaticHelper.h"

namespace pl {
namespace {

// Looks the instance up on each call and throws when there is none, so the callers can use the
// flags without a null check of their own.
StaticHelper& Run() {
  StaticHelper* run = StaticHelper::instance();
  if (!run) throw std::runtime_error("the scene has no StaticHelper to hold the indicators");
  return *run;
}

}  // namespace

PL_COMPONENT(IndicatorClick)

void IndicatorClick::Describe(Fields<IndicatorClick>& f) {
  f.Method("LeftIndicatorClick", &IndicatorClick::LeftIndicatorClick);
  f.Method("RightIndicatorClick", &IndicatorClick::RightIndicatorClick);
  f.Method("LeftBlinkerActive", &IndicatorClick::LeftBlinkerActive);
  f.Method("RightBlinkerActive", &IndicatorClick::RightBlinkerActive);
  f.Method("DeactivateAll", &IndicatorClick::DeactivateAll);
}

void IndicatorClick::Start() {
  DeactivateAll();
}

// With the right side on, a left click finds leftIndicator false and switches straight over to
// left; a second left click then clears both.
void IndicatorClick::LeftIndicatorClick() {
  if (Run().leftIndicator) {
    DeactivateAll();
  } else {
    LeftBlinkerActive();
  }
}

void IndicatorClick::RightIndicatorClick() {
  if (Run().rightIndicator) {
    DeactivateAll();
  } else {
    RightBlinkerActive();
  }
}

void IndicatorClick::LeftBlinkerActive() {
  StaticHelper& run = Run();
  run.leftIndicator = true;
  run.rightIndicator = false;
}

void IndicatorClick::RightBlinkerActive() {
  StaticHelper& run = Run();
  run.leftIndicator = false;
  run.rightIndicator = true;
}

void IndicatorClick::DeactivateAll() {
  StaticHelper& run = Run();
  run.leftIndicator = false;
  run.rightIndicator = false;
}

}  // namespace pl
