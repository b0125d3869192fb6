// Touch events of a plain area passed to whatever the scene binds (the garage's turntable
// area): pointer down and up, click, the drag's begin, steps and end, and onUpdateSelected once
// per frame from its first press until something else is pressed.
#pragma once

#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiEvent.h"

namespace pl::ui {

class EventTrigger : public UiBehaviour {
 public:
  UiEvent<> onPointerDown;
  UiEvent<> onPointerUp;
  UiEvent<> onPointerClick;
  UiEvent<> onBeginDrag;
  UiEvent<> onDrag;
  UiEvent<> onEndDrag;
  UiEvent<> onUpdateSelected;

  static void Describe(Fields<EventTrigger>& f) {
    f.Field("onPointerDown", &EventTrigger::onPointerDown);
    f.Field("onPointerUp", &EventTrigger::onPointerUp);
    f.Field("onPointerClick", &EventTrigger::onPointerClick);
    f.Field("onBeginDrag", &EventTrigger::onBeginDrag);
    f.Field("onDrag", &EventTrigger::onDrag);
    f.Field("onEndDrag", &EventTrigger::onEndDrag);
    f.Field("onUpdateSelected", &EventTrigger::onUpdateSelected);
  }

  bool selected() const { return _selected; }
  void Deselect() { _selected = false; }

  bool TakesPress() const override { return true; }
  bool TakesDrag() const override { return true; }
  void Update() override;
  void OnDisable() override { _selected = false; }
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;
  void OnBeginDrag(const PointerEvent&) override;
  void OnDrag(const PointerEvent&) override;
  void OnEndDrag(const PointerEvent&) override;

 private:
  bool _selected = false;
};

}  // namespace pl::ui
