// A push button: onClick when a pointer goes down and up on it, and the hold events that
// pedals need (gas and brake): onPointerDown when the first pointer takes hold, onPointerUp
// when the last one lets go, wherever it is lifted, and also when the button is disabled or
// deactivated while held, so a hidden pedal never stays pressed.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace pl::ui {

class Button : public Selectable {
 public:
  // While held, a button and everything on it draw this much smaller about its middle: it
  // presses in. Only the picture: hit-testing keeps the full rectangle.
  static constexpr float kPressedScale = 0.93f;

 public:
  UiEvent<> onClick;
  UiEvent<> onPointerDown;
  UiEvent<> onPointerUp;

  static void Describe(Fields<Button>& f) {
    DescribeSelectable(f);
    f.Field("onClick", &Button::onClick);
    f.Field("onPointerDown", &Button::onPointerDown);
    f.Field("onPointerUp", &Button::onPointerUp);
  }

  // Runs onClick as a tap would, if the button is interactable (scripts, keyboard shortcuts).
  void Click();

  void OnPointerClick(const PointerEvent& e) override;

 protected:
  void OnHoldStart(const PointerEvent& e) override;
  void OnHoldEnd() override;
};

}  // namespace pl::ui
