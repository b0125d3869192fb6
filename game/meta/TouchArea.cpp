/*
 * Passes each Touching call on to the bound turntable's Rotate; with an empty handle the call does
 * nothing.
 */
#include "game/meta/TouchArea.h"

#include "game/meta/RotateObject.h"

namespace pl {

PL_COMPONENT(TouchArea)

void TouchArea::Describe(Fields<TouchArea>& f) {
  f.Field("RotateObject", &TouchArea::RotateObject);
  f.Method("Touching", &TouchArea::Touching);
}

void TouchArea::Touching() {
  if (::pl::RotateObject* turntable = RotateObject.get()) turntable->Rotate();
}

}  // namespace pl
