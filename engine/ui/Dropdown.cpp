/*
 * Keeps a chosen index within the options, mirrors it in the caption, and opens, lays out and
 * draws the list of choices. Changes to the index go through Clamp, then RefreshShownValue updates
 * the caption. Show and Hide flip one flag and tell UiSystem which drop-down is open; while the
 * flag is off, ItemRect gives an empty rectangle and PopulateList draws nothing. ItemAt and
 * PopulateList both take their rows from ItemRect, so hits match what is drawn.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace pl::ui {

void Dropdown::Describe(Fields<Dropdown>& f) {
  DescribeSelectable(f);
  f.Field("options", &Dropdown::options);
  f.Field("captionText", &Dropdown::captionText);
  f.Field("value", &Dropdown::_value);
  f.Field("itemHeight", &Dropdown::itemHeight);
  f.Field("itemFontSize", &Dropdown::itemFontSize);
  f.Field("listColor", &Dropdown::listColor);
  f.Field("itemTextColor", &Dropdown::itemTextColor);
  f.Field("selectedItemColor", &Dropdown::selectedItemColor);
  f.Field("onValueChanged", &Dropdown::onValueChanged);
}

int Dropdown::Clamp(int v) const {
  if (options.empty()) return 0;
  return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int v) {
  // Compares after clamping: with three options, 7 becomes 2, and nothing runs if 2 is already
  // chosen. Value and caption are updated before the event, so its listeners see the new state.
  const int clean = Clamp(v);
  if (clean == _value) return;
  _value = clean;
  RefreshShownValue();
  onValueChanged.Invoke(*this, "Dropdown.onValueChanged", _value);
}

void Dropdown::SetValueWithoutNotify(int v) {
  _value = Clamp(v);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  _value = Clamp(_value);
  if (Text* t = captionText.get()) {
    t->text = options.empty() ? std::string() : options[static_cast<size_t>(_value)];
  }
}

void Dropdown::Awake() {
  Selectable::Awake();
  RefreshShownValue();
}

// Closes the list too, so a disabled drop-down does not stay registered as the open one.
void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

void Dropdown::Show() {
  if (_expanded || options.empty() || !isActiveAndEnabled()) return;
  _expanded = true;
  scene().System<UiSystem>().SetOpenDropdown(this);
}

void Dropdown::Hide() {
  if (!_expanded) return;
  _expanded = false;
  // Unlike Show, this copes with a scene that has no UiSystem.
  if (auto* ui = scene().FindSystem<UiSystem>()) ui->ClearOpenDropdown(this);
}

void Dropdown::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) Show();
}

// With own.y 500, height 40, itemHeight 0 and five options, total is 200. On a canvas 700 high the
// list would end at 740, so it goes above: top is 300 and row 2 starts at 380. If the space above
// is also less than total, the list stays below.
UiRect Dropdown::ItemRect(int index) const {
  if (!_expanded || index < 0 || index >= static_cast<int>(options.size())) return {};
  const UiRect own = rect();
  const float h = itemHeight > 0 ? itemHeight : own.height;
  const float total = h * static_cast<float>(options.size());
  // Below the drop-down when the list fits on the canvas there, otherwise above it.
  const bool below = own.y + own.height + total <= UiRect::Reference().height || own.y < total;
  const float top = below ? own.y + own.height : own.y - total;
  return {own.x, top + h * static_cast<float>(index), own.width, h};
}

int Dropdown::ItemAt(const Vec2& point) const {
  for (int i = 0; i < static_cast<int>(options.size()); ++i) {
    if (ItemRect(i).Contains(point)) return i;
  }
  return -1;
}

void Dropdown::PopulateList(UiDrawList& list, float rasterScale) {
  if (!_expanded) return;
  // One raster per option, kept between calls; options is public and may have changed length since
  // the last one.
  if (_itemRasters.size() != options.size()) _itemRasters.resize(options.size());
  const Text* caption = captionText.get();
  TextStyle style;
  style.fontSize = itemFontSize > 0 ? itemFontSize : (caption ? caption->fontSize : 24);
  style.bold = caption && caption->fontStyle == FontStyle::Bold;
  style.alignment = TextAnchor::MiddleCenter;
  style.scale = rasterScale;
  for (int i = 0; i < static_cast<int>(options.size()); ++i) {
    const UiRect r = ItemRect(i);
    UiQuad bg;
    bg.position = r.center();
    bg.size = r.size();
    bg.color = i == _value ? selectedItemColor : listColor;
    list.Add(bg);
    try {
      const ::pl::Image* img =
          _itemRasters[static_cast<size_t>(i)].Render(options[static_cast<size_t>(i)], style);
      if (!img) continue;
      UiQuad q;
      q.position = r.center();
      q.size = _itemRasters[static_cast<size_t>(i)].size();
      q.color = itemTextColor;
      q.image = img;
      // Clips the text to its own row, so a long option does not run over its neighbours.
      q.clip = {r.x, r.y, r.width, r.height};
      list.Add(q);
    } catch (const FontError& e) {
      FontLibrary::ReportFailure(gameObject().Path(), e);
      return;
    }
  }
}

PL_COMPONENT(Dropdown)

}  // namespace pl::ui
