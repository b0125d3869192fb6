// The UI of one scene: it walks the canvases in drawing order, sends each pointer's touches to
// the widgets under it (several fingers at once), feeds typed text to the focused input
// field, advances cross-fades, and fills the frame's UiDrawList. Created by the first Canvas;
// its input step runs at the start of the Update phase (from Canvas), its drawing in the
// pre-render phase. It also answers scripted input's "click this UI object" lookups.
//
// Hit testing: the topmost graphic with raycastTarget under the point, in drawing order (root
// canvases by sortOrder, each tree depth first, parents under children), skipping subtrees
// whose canvas group does not block raycasts and points outside a clipping parent. While a
// modal canvas group is active, a touch that would land below it (on what is drawn before it,
// or on nothing) is swallowed.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

namespace pl {
struct Pointer;
}

namespace pl::ui {

class Canvas;
class Graphic;
class InputField;
class Dropdown;
class EventTrigger;
class SteerButton;
class UiBehaviour;
struct PointerEvent;

class UiSystem : public SceneSystem {
 public:
  explicit UiSystem(Scene& scene);
  ~UiSystem() override;

  // Pointer and text input of this frame; runs once per frame however often it is called.
  void Tick();
  void PreRender() override;

  struct Hit {
    SceneObject* object = nullptr;  // the graphic's object
    bool blocked = false;           // something of the UI took the point (hit or modal)
  };
  // What a touch at `point` (canvas pixels) would land on now.
  Hit Raycast(const Vec2& point);
  // The first active widget from `object` up through its parents that takes presses.
  static UiBehaviour* PressTarget(SceneObject* object);

  // The centre of the active UI object at scene path `path`, in canvas pixels; an open
  // drop-down's options are reached as "<drop-down path>/Item N" (from 0) or by their text.
  std::optional<Vec2> TargetPoint(std::string_view path);

  // The pointer with this id went down on the UI and is still held.
  bool PointerOnUi(int64_t pointerId) const;

  // ---- registration (widgets) ----
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  void AddFade(Graphic& graphic);
  void SetFocus(InputField* field);
  void ClearFocus(InputField* field);
  InputField* focus() const;
  void SetOpenDropdown(Dropdown* dropdown);
  void ClearOpenDropdown(Dropdown* dropdown);
  // The event trigger that was pressed last; a press anywhere else deselects it.
  void Select(EventTrigger* trigger);
  void AddSteerButton(SteerButton& button);
  void RemoveSteerButton(SteerButton& button);

  // Canvas pixels a pointer moves before a drag begins (for widgets that do not drag at once).
  static constexpr float kDragThreshold = 8;

 private:
  struct Node {
    SceneObject* object = nullptr;
    Graphic* graphic = nullptr;
    UiRect rect;
    UiRect clip;
    bool clipped = false;
    float alpha = 1;
    bool blocksRaycasts = true;
    int end = 0;  // one past the last node of this subtree
  };
  struct Capture {
    int64_t id = 0;
    bool used = false;
    Handle<UiBehaviour> press;
    Handle<UiBehaviour> drag;
    Handle<Dropdown> list;  // pressed on an open drop-down's options
    int listItem = -1;
    Vec2 pressPosition{0, 0};
    Vec2 lastPosition{0, 0};
    bool dragging = false;
    bool eligibleForClick = false;
    bool onUi = false;
  };

  void Rebuild();
  void Visit(SceneObject& object, const UiRect& parentRect, const UiRect& clip, bool clipped,
             float alpha, bool blocks, bool root);
  void ProcessText();
  void ProcessPointers();
  Capture* FindCapture(int64_t id);
  void Press(const Pointer& p);
  void Move(Capture& c, const Vec2& position);
  void BeginDrag(Capture& c, UiBehaviour* drag, const PointerEvent& e);
  void Release(Capture& c, const Vec2& position, bool cancelled);
  void AdvanceFades();
  template <typename Fn>
  void Send(UiBehaviour* target, const char* what, Fn&& fn);

  std::vector<Handle<Canvas>> _canvases;  // in the order they were enabled
  std::vector<Canvas*> _sortedRoots;
  std::vector<Node> _nodes;
  struct Pressed {
    const SceneObject* object;
    Vec2 centre;
  };
  std::vector<Pressed> _pressed;  // held buttons of this frame's drawing
  int _topModal = -1;
  bool _dirty = true;
  std::vector<Handle<Graphic>> _fades;
  std::vector<Handle<SteerButton>> _steerButtons;
  std::array<Capture, 10> _captures{};
  Handle<InputField> _focus;
  Handle<Dropdown> _openDropdown;
  Handle<EventTrigger> _selected;
  int64_t _tickFrame = -1;
  int64_t _fadeFrame = -1;
};

}  // namespace pl::ui
