// A drop-down list (the steering option): a click opens the list of options under it (above
// it when there is no room below), a click on an option chooses it and closes the list, a
// press anywhere else only closes it. The caption shows the chosen option; onValueChanged runs
// when the value changes. The open list is drawn by the UI system over every canvas.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRaster.h"
#include "engine/ui/UiEvent.h"

namespace pl::ui {

class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  Handle<Text> captionText;
  float itemHeight = 0;  // pixels; 0: the drop-down's own height
  int itemFontSize = 0;  // reference pixels; 0: the caption's size, else 24
  Color listColor{0.95f, 0.95f, 0.95f, 1};
  Color itemTextColor{0.1f, 0.1f, 0.1f, 1};
  Color selectedItemColor{0.75f, 0.85f, 1, 1};
  UiEvent<int> onValueChanged;

  static void Describe(Fields<Dropdown>& f);

  int value() const { return _value; }
  // Clamped to the options; onValueChanged runs when the value changes.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  // Call after changing `options` from code: refreshes the caption and clamps the value.
  void RefreshShownValue();

  bool expanded() const { return _expanded; }
  void Show();  // opens the list
  void Hide();  // closes it

  // The open list's item rectangles in canvas pixels (empty while closed).
  UiRect ItemRect(int index) const;
  int ItemAt(const Vec2& point) const;  // -1 when none
  // The UI system draws the open list with these.
  void PopulateList(UiDrawList& list, float rasterScale);

  void Awake() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEvent& e) override;

 private:
  int Clamp(int v) const;

  int _value = 0;
  bool _expanded = false;
  std::vector<TextRaster> _itemRasters;
};

}  // namespace pl::ui
