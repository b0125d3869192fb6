// Base of the widgets a player operates (Button, Dropdown, Scrollbar, InputField, the steering
// wheel): the interactable switch, combined with the canvas groups above, and the colour tint
// of the target graphic for the normal, pressed and disabled states.
#pragma once

#include <array>

#include "engine/scene/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiBehaviour.h"

namespace pl::ui {

class Selectable : public UiBehaviour {
 public:
  bool interactable = true;
  Handle<Graphic> targetGraphic;  // tinted; the graphic on this object when left unset
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  template <typename T>
  static void DescribeSelectable(Fields<T>& f) {
    f.Field("interactable", &Selectable::interactable);
    f.Field("targetGraphic", &Selectable::targetGraphic);
    f.Field("normalColor", &Selectable::normalColor);
    f.Field("pressedColor", &Selectable::pressedColor);
    f.Field("disabledColor", &Selectable::disabledColor);
  }

  // interactable, and every canvas group above allows interaction.
  bool IsInteractable() const;
  // Held by at least one pointer.
  bool held() const { return _heldCount > 0; }
  int heldPointerCount() const { return _heldCount; }

  bool TakesPress() const override { return true; }
  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

  // The tint for the current state; the UI system applies it to the target graphic each frame.
  Color CurrentTint() const;

 protected:
  // The first pointer took hold / the last one let go.
  virtual void OnHoldStart(const PointerEvent&) {}
  virtual void OnHoldEnd() {}
  // Lets go of every pointer (disabled, made non-interactable).
  void ReleaseAll();

 private:
  std::array<int64_t, 10> _heldIds{};
  int _heldCount = 0;
};

}  // namespace pl::ui
