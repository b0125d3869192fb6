/*
 * Flattens the scene's canvases into a list of nodes in drawing order, which serves both hit
 * testing (walked backwards) and drawing (walked forwards). The input step rebuilds the list,
 * hands typed text to the focused field, then takes each pointer through press, move and release,
 * with a capture slot remembering which widgets it went down on. Handlers may change the tree, so
 * sending an event marks the list stale and the next hit test rebuilds it. The drawing step
 * advances fades, rebuilds once more, applies tints and fills the draw list, ending with the caret
 * and the open drop-down.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SteerButton.h"
#include "engine/ui/SteeringSources.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiDrawList.h"

namespace pl::ui {
namespace {

// Four zeros stand for no clipping. PreRender skips nodes whose clip has no area before it gets
// here, so an empty clip is never mistaken for none.
Vec4 ClipVec(bool clipped, const UiRect& r) {
  return clipped ? Vec4(r.x, r.y, r.width, r.height) : Vec4(0);
}

// Also drops handles that have gone empty, so the lists don't pile up dead entries. The order of
// the rest is kept.
template <typename T>
void EraseHandle(std::vector<Handle<T>>& list, const T* item) {
  std::erase_if(list, [item](const Handle<T>& h) { return !h || h.get() == item; });
}

}  // namespace

UiSystem::UiSystem(Scene& scene) : SceneSystem(scene) {
  _nodes.reserve(256);
  _fades.reserve(32);
  // Looks the scene up at call time, so the resolver stays valid across scene changes.
  ScriptedInput::SetTargetResolver([](std::string_view path) -> std::optional<Vec2> {
    Scene* active = SceneManager::ActiveScene();
    if (!active) return std::nullopt;
    return active->System<UiSystem>().TargetPoint(path);
  });
}

UiSystem::~UiSystem() {
  // The list points at pictures owned by this scene's widgets.
  UiDrawList::Frame().Clear();
  // This state is shared between scenes, so steering, the request for text and unread characters
  // would otherwise carry over into the next one.
  SteeringSources::Reset();
  TextInput::SetWanted(false);
  TextInput::Clear();
}

// ---- registration ------------------------------------------------------------------------

void UiSystem::AddCanvas(Canvas& canvas) {
  // Removing first keeps one entry per canvas and moves a re-enabled one to the end. That position
  // decides the drawing order among canvases of equal sortOrder.
  EraseHandle(_canvases, &canvas);
  _canvases.emplace_back(&canvas);
  _dirty = true;
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
  EraseHandle(_canvases, &canvas);
  _dirty = true;
}

void UiSystem::AddFade(Graphic& graphic) {
  // Once per graphic: a fade ended and restarted within a frame must not advance twice.
  for (const Handle<Graphic>& h : _fades) {
    if (h.get() == &graphic) return;
  }
  _fades.emplace_back(&graphic);
}

void UiSystem::SetFocus(InputField* field) {
  InputField* old = _focus.get();
  if (old == field) return;
  // Changed before the old field is told, so a ClearFocus(old) made while it ends its edit finds
  // the new holder and leaves it alone.
  _focus.Reset(field);
  if (old) old->DeactivateInputField();
  // Reads the focus again instead of using `field`, since ending the old edit may have changed it.
  TextInput::SetWanted(_focus.get() != nullptr);
}

// Does nothing to the focus unless `field` holds it, so a late call from a former holder can't
// take it from the current one.
void UiSystem::ClearFocus(InputField* field) {
  if (_focus.get() == field) _focus.Reset();
  TextInput::SetWanted(_focus.get() != nullptr);
}

InputField* UiSystem::focus() const {
  return _focus.get();
}

void UiSystem::SetOpenDropdown(Dropdown* dropdown) {
  Dropdown* old = _openDropdown.get();
  if (old == dropdown) return;
  // As with the focus, the new list is in place before the old one hides, so
  // ClearOpenDropdown(old) has no effect on it.
  _openDropdown.Reset(dropdown);
  if (old) old->Hide();
}

void UiSystem::ClearOpenDropdown(Dropdown* dropdown) {
  if (_openDropdown.get() == dropdown) _openDropdown.Reset();
}

// Passing null just deselects. Selecting the same trigger again doesn't deselect it first.
void UiSystem::Select(EventTrigger* trigger) {
  EventTrigger* old = _selected.get();
  if (old && old != trigger) old->Deselect();
  _selected.Reset(trigger);
}

void UiSystem::AddSteerButton(SteerButton& button) {
  // A button listed twice would count twice in the sum Tick makes.
  EraseHandle(_steerButtons, &button);
  _steerButtons.emplace_back(&button);
}

void UiSystem::RemoveSteerButton(SteerButton& button) {
  EraseHandle(_steerButtons, &button);
}

// ---- the tree in drawing order -----------------------------------------------------------

void UiSystem::Rebuild() {
  _nodes.clear();
  _topModal = -1;
  _sortedRoots.clear();
  for (const Handle<Canvas>& h : _canvases) {
    Canvas* c = h.get();
    // Nested canvases are left out here because Visit reaches them as children of their root.
    if (c && c->isActiveAndEnabled() && Canvas::IsRootCanvas(c->gameObject()))
      _sortedRoots.push_back(c);
  }
  // Insertion sort: stable, and no scratch buffer.
  for (size_t i = 1; i < _sortedRoots.size(); ++i) {
    Canvas* c = _sortedRoots[i];
    size_t j = i;
    // Strictly greater, so equal orders stay in the order they were enabled.
    while (j > 0 && _sortedRoots[j - 1]->sortOrder > c->sortOrder) {
      _sortedRoots[j] = _sortedRoots[j - 1];
      --j;
    }
    _sortedRoots[j] = c;
  }
  for (Canvas* c : _sortedRoots) {
    Visit(c->gameObject(), UiRect::Reference(), UiRect::Reference(), false, 1, true, true);
  }
  _dirty = false;
}

// Appends the object and then its subtree, handing down rectangle, clip, alpha and blocking. These
// build up on the way: a group of alpha 0.5 inside another of 0.5 draws at 0.25. An inactive
// object leaves out its whole subtree.
void UiSystem::Visit(SceneObject& object, const UiRect& parentRect, const UiRect& clip,
                     bool clipped, float alpha, bool blocks, bool root) {
  if (!object.activeSelf()) return;
  const size_t index = _nodes.size();
  // Takes the slot before the children are visited, so the parent comes first. The values are
  // gathered in a local copy and stored at the end, because the recursion can grow the vector and
  // would invalidate a reference into it.
  _nodes.emplace_back();
  Node n;
  n.object = &object;
  const RectTransform* rt = object.GetComponent<RectTransform>();
  // A root fills the reference rectangle whatever its own transform says; a child without a
  // RectTransform takes its parent's rectangle.
  n.rect = root ? UiRect::Reference() : (rt ? rt->Compute(parentRect) : parentRect);
  n.clip = clip;
  n.clipped = clipped;
  n.alpha = alpha;
  n.blocksRaycasts = blocks;
  bool clipsChildren = false;
  for (const auto& comp : object.components()) {
    Component* c = comp.get();
    if (c->destroyRequested() || !c->enabled()) continue;
    if (auto* g = ComponentCast<Graphic>(c)) {
      if (!n.graphic) n.graphic = g;
    } else if (auto* group = ComponentCast<CanvasGroup>(c)) {
      n.alpha *= math::Clamp01(group->alpha);
      n.blocksRaycasts = n.blocksRaycasts && group->blocksRaycasts;
      // Indices rise in drawing order, so of several modal groups the one drawn last wins.
      if (group->modal) _topModal = static_cast<int>(index);
    } else if (auto* b = ComponentCast<UiBehaviour>(c)) {
      clipsChildren = clipsChildren || b->ClipsChildren();
    }
  }
  if (clipsChildren) {
    // A clip inside another can only shrink it. The result applies to this object's own graphic as
    // well as to its children.
    n.clip = n.clipped ? n.clip.Intersect(n.rect) : n.rect;
    n.clipped = true;
  }
  for (SceneObject* child : object.children()) {
    Visit(*child, n.rect, n.clip, n.clipped, n.alpha, n.blocksRaycasts, false);
  }
  n.end = static_cast<int>(_nodes.size());
  _nodes[index] = n;
}

// ---- hit testing -------------------------------------------------------------------------

UiSystem::Hit UiSystem::Raycast(const Vec2& point) {
  if (_dirty) Rebuild();
  int hit = -1;
  // Backwards through the drawing order, so the first match is the topmost.
  for (int i = static_cast<int>(_nodes.size()) - 1; i >= 0; --i) {
    const Node& n = _nodes[static_cast<size_t>(i)];
    if (!n.graphic || !n.graphic->raycastTarget || !n.blocksRaycasts) continue;
    if (!n.graphic->isActiveAndEnabled()) continue;
    if (n.clipped && !n.clip.Contains(point)) continue;
    if (!n.rect.Contains(point)) continue;
    hit = i;
    break;
  }
  // Below a modal group (drawn before it) nothing can be touched; what is drawn after the
  // group, above it, still can.
  if (_topModal >= 0 && hit < _topModal) return {nullptr, true};
  if (hit < 0) return {};
  return {_nodes[static_cast<size_t>(hit)].object, true};
}

// Climbing lets a touch on a label reach the button around it; the nearest taker wins. A null
// object gives null.
UiBehaviour* UiSystem::PressTarget(SceneObject* object) {
  for (SceneObject* o = object; o; o = o->parent()) {
    for (const auto& comp : o->components()) {
      auto* b = ComponentCast<UiBehaviour>(comp.get());
      if (b && !b->destroyRequested() && b->isActiveAndEnabled() && b->TakesPress()) return b;
    }
  }
  return nullptr;
}

namespace {

// The same climb as PressTarget with a different question, so one touch can press a button and
// drag the list around it.
UiBehaviour* DragTarget(SceneObject* object) {
  for (SceneObject* o = object; o; o = o->parent()) {
    for (const auto& comp : o->components()) {
      auto* b = ComponentCast<UiBehaviour>(comp.get());
      if (b && !b->destroyRequested() && b->isActiveAndEnabled() && b->TakesDrag()) return b;
    }
  }
  return nullptr;
}

// Asked again before each event, since an earlier handler in the same step may have disabled the
// widget.
bool Usable(UiBehaviour* b) {
  return b && !b->destroyRequested() && b->isActiveAndEnabled();
}

}  // namespace

std::optional<Vec2> UiSystem::TargetPoint(std::string_view path) {
  if (SceneObject* o = scene().FindPath(path)) {
    if (!o->activeInHierarchy()) return std::nullopt;
    return RectTransform::RectOf(*o).center();
  }
  // Options of an open list are looked up through the drop-down itself: everything before the last
  // slash must name it, the rest names the option.
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::nullopt;
  SceneObject* parent = scene().FindPath(path.substr(0, slash));
  Dropdown* dd = parent && parent->activeInHierarchy() ? parent->GetComponent<Dropdown>() : nullptr;
  if (!dd || !dd->expanded()) return std::nullopt;
  const std::string_view name = path.substr(slash + 1);
  int index = -1;
  if (name.rfind("Item ", 0) == 0) {
    const std::string_view digits = name.substr(5);
    int v = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // The whole remainder has to be a number: "Item 3" gives 3, while "Item 3x" is left to the
    // text comparison.
    if (ec == std::errc() && end == digits.data() + digits.size()) index = v;
  }
  // Runs only if no index was found, so a number takes precedence over an option with the same
  // text.
  for (size_t i = 0; index < 0 && i < dd->options.size(); ++i) {
    if (dd->options[i] == name) index = static_cast<int>(i);
  }
  if (index < 0 || index >= static_cast<int>(dd->options.size())) return std::nullopt;
  return dd->ItemRect(index).center();
}

// Decided at the press and kept until release, so sliding off the widget doesn't change the
// answer. An id without a capture gives false.
bool UiSystem::PointerOnUi(int64_t pointerId) const {
  for (const Capture& c : _captures) {
    if (c.used && c.id == pointerId) return c.onUi;
  }
  return false;
}

// ---- the input step ----------------------------------------------------------------------

template <typename Fn>
void UiSystem::Send(UiBehaviour* target, const char* what, Fn&& fn) {
  if (!Usable(target)) return;
  scene().Guard(*target, what, fn);
  _dirty = true;  // a handler may have opened, closed or moved anything
}

void UiSystem::Tick() {
  // Noted before any work, so a call made from within a handler returns at once as well.
  if (_tickFrame == Time::frameCount()) return;
  _tickFrame = Time::frameCount();
  // Rebuilt even when not marked stale, because changes made to the scene elsewhere don't set the
  // flag.
  Rebuild();
  // Text goes before pointers, so characters typed before a press that moves the focus still reach
  // the old field.
  ProcessText();
  ProcessPointers();

  float buttons = 0;
  for (const Handle<SteerButton>& b : _steerButtons) {
    if (b) buttons += b->Contribution();
  }
  // Set on every tick, zero included, so letting go of the buttons ends their steering.
  SteeringSources::SetButtons(buttons);

  float tilt = 0;
  if (SteeringSources::MouseTiltEnabled()) {
    const Pointer* p = Input::PrimaryPointer();
    if (p && p->held && !PointerOnUi(p->id)) {
      // Zero at the middle of the screen and 1 at kMouseTiltPixels to its right, negative to the
      // left; it isn't clamped here.
      tilt =
          (p->position.x - UiDrawList::kReferenceWidth * 0.5f) / SteeringSources::kMouseTiltPixels;
    }
  }
  SteeringSources::SetMouseTilt(tilt);
}

void UiSystem::ProcessText() {
  InputField* field = _focus.get();
  if (field && !field->isActiveAndEnabled()) {
    field->DeactivateInputField();
    field = nullptr;
  }
  const std::string_view pending = TextInput::Pending();
  if (field && !pending.empty())
    scene().Guard(*field, "InputField input", [&] { field->ApplyInput(pending); });
  // Cleared even with no field focused, so stray typing doesn't turn up in the next field. It must
  // follow ApplyInput, because `pending` is only a view.
  TextInput::Clear();
  // Fetched again, as the text just applied may have ended the edit or moved the focus.
  field = _focus.get();
  if (field && Input::GetKeyDown(Key::Return))
    scene().Guard(*field, "InputField input", [&] { field->ApplyInput("\n"); });
}

// A free slot has id 0 too, so without the `used` test a pointer with id 0 would match it.
UiSystem::Capture* UiSystem::FindCapture(int64_t id) {
  for (Capture& c : _captures) {
    if (c.used && c.id == id) return &c;
  }
  return nullptr;
}

void UiSystem::ProcessPointers() {
  // Pointers Input no longer knows (reset, lost focus) end without a click.
  for (Capture& c : _captures) {
    if (c.used && !Input::FindPointer(c.id)) Release(c, c.lastPosition, true);
  }
  const int count = Input::PointerCount();
  for (int i = 0; i < count; ++i) {
    const Pointer& p = Input::GetPointer(i);
    Capture* c = FindCapture(p.id);
    // An up this frame, or a new down, ends the press that was held before.
    if (c && (p.up || p.down)) {
      Release(*c, p.position, false);
      c = nullptr;
    }
    if (p.down) {
      Press(p);
      // Down and up within one frame: released at once, so a quick tap still clicks. The slot is
      // looked up because Press may not have taken one.
      if (!p.held) {
        if (Capture* tap = FindCapture(p.id)) Release(*tap, p.position, false);
      }
    } else if (c && p.held) {
      Move(*c, p.position);
    }
  }
}

void UiSystem::Press(const Pointer& p) {
  Capture* c = nullptr;
  for (Capture& slot : _captures) {
    if (!slot.used) {
      c = &slot;
      break;
    }
  }
  if (!c) return;
  *c = Capture{};
  c->used = true;
  c->id = p.id;
  c->pressPosition = c->lastPosition = p.position;

  // An open drop-down list takes the next press: an option is chosen when released on it,
  // anywhere else the list just closes.
  if (Dropdown* dd = _openDropdown.get()) {
    c->onUi = true;
    const int item = dd->isActiveAndEnabled() ? dd->ItemAt(p.position) : -1;
    if (item >= 0) {
      c->list.Reset(dd);
      // Release compares this with the option under the pointer then, so a choice needs both ends
      // on the same one.
      c->listItem = item;
    } else {
      scene().Guard(*dd, "Dropdown.Hide", [&] { dd->Hide(); });
      _dirty = true;
    }
    // The press stops here, so closing the list doesn't also press the widget behind it.
    return;
  }

  const Hit hit = Raycast(p.position);
  // True as well when a modal group swallowed the touch, which keeps such a press from steering by
  // mouse.
  c->onUi = hit.blocked;
  UiBehaviour* press = PressTarget(hit.object);
  UiBehaviour* drag = DragTarget(hit.object);
  // A press anywhere but on the field being edited ends its edit.
  if (InputField* field = _focus.get(); field && static_cast<UiBehaviour*>(field) != press) {
    scene().Guard(*field, "InputField end of edit", [&] { field->DeactivateInputField(); });
    _dirty = true;
  }
  if (EventTrigger* selected = _selected.get();
      selected && static_cast<UiBehaviour*>(selected) != press)
    Select(nullptr);
  c->press.Reset(press);
  c->drag.Reset(drag);
  c->eligibleForClick = press != nullptr;
  PointerEvent e{p.id, p.position, p.position, {0, 0}};
  Send(press, "OnPointerDown", [&] { press->OnPointerDown(e); });
  // Such a widget skips the movement threshold: OnBeginDrag follows the press in the same step.
  if (Usable(drag) && drag->DragsAtOnce()) BeginDrag(*c, drag, e);
}

void UiSystem::BeginDrag(Capture& c, UiBehaviour* drag, const PointerEvent& e) {
  c.dragging = true;
  // A drag taken by another widget (the page list around a button) lets go of the pressed
  // one at once: it is no longer held and will not click.
  if (UiBehaviour* press = c.press.get(); press != drag) {
    c.eligibleForClick = false;
    // Forgotten before the event goes out, so Release has no press left and doesn't send a second
    // OnPointerUp. A widget that takes both press and drag skips this branch and can still click.
    c.press.Reset();
    Send(press, "OnPointerUp", [&] { press->OnPointerUp(e); });
  }
  Send(drag, "OnBeginDrag", [&] { drag->OnBeginDrag(e); });
}

void UiSystem::Move(Capture& c, const Vec2& position) {
  if (c.list) return;
  const Vec2 delta = position - c.lastPosition;
  if (delta.x == 0 && delta.y == 0) return;
  PointerEvent e{c.id, position, c.pressPosition, delta};
  UiBehaviour* drag = c.drag.get();
  // Measured from the press, not the last position, so slow movement adds up. Pressed at x = 100,
  // a move to 105 does nothing; a move on to 108 begins the drag, and OnDrag follows with a delta
  // of 3, not 8.
  if (!c.dragging && Usable(drag) && glm::length(position - c.pressPosition) >= kDragThreshold)
    BeginDrag(c, drag, e);
  if (c.dragging) Send(drag, "OnDrag", [&] { drag->OnDrag(e); });
  c.lastPosition = position;
}

void UiSystem::Release(Capture& c, const Vec2& position, bool cancelled) {
  if (Dropdown* dd = c.list.get()) {
    const int item = c.listItem;
    c = Capture{};
    // Released on another option or outside, nothing is chosen and the list stays open.
    if (!cancelled && dd->isActiveAndEnabled() && dd->expanded() && dd->ItemAt(position) == item) {
      scene().Guard(*dd, "Dropdown choice", [&] {
        // Hidden first, so whatever SetValue sets off finds the list already closed.
        dd->Hide();
        dd->SetValue(item);
      });
      _dirty = true;
    }
    return;
  }
  // Delivers the last stretch of movement before the drag ends; it can even be what begins the
  // drag and so rules out a click on another widget.
  if (!cancelled) Move(c, position);
  // Copied out first: the capture slot is free again before any handler runs.
  UiBehaviour* press = c.press.get();
  // Only a drag that began gets OnEndDrag, which keeps begin and end paired.
  UiBehaviour* drag = c.dragging ? c.drag.get() : nullptr;
  const bool click = !cancelled && c.eligibleForClick;
  PointerEvent e{c.id, position, c.pressPosition, {0, 0}};
  c = Capture{};
  Send(press, "OnPointerUp", [&] { press->OnPointerUp(e); });
  // Tested afresh after OnPointerUp, which may have moved or closed things. Widgets are compared,
  // not objects, so pressing a button's label and releasing on its background still clicks.
  if (click && Usable(press) && PressTarget(Raycast(position).object) == press)
    Send(press, "OnPointerClick", [&] { press->OnPointerClick(e); });
  Send(drag, "OnEndDrag", [&] { drag->OnEndDrag(e); });
}

// ---- fades and drawing -------------------------------------------------------------------

void UiSystem::AdvanceFades() {
  if (_fadeFrame == Time::frameCount()) return;
  _fadeFrame = Time::frameCount();
  const float real = Time::unscaledDeltaTime();
  const float game = Time::deltaTime();
  for (const Handle<Graphic>& h : _fades) {
    if (Graphic* g = h.get()) g->AdvanceFade(real, game);
  }
  // Finished fades leave after the loop, since erasing during it would disturb the iteration.
  std::erase_if(_fades, [](const Handle<Graphic>& h) { return !h || !h->isFading(); });
}

void UiSystem::PreRender() {
  // Fades come before tints and drawing, so this frame already shows their new values.
  AdvanceFades();
  Rebuild();
  // Tints first: a widget's target graphic may be drawn before the widget's own object.
  _pressed.clear();
  for (const Node& n : _nodes) {
    for (const auto& comp : n.object->components()) {
      auto* s = ComponentCast<Selectable>(comp.get());
      if (!s || s->destroyRequested() || !s->enabled()) continue;
      if (Graphic* g = s->targetGraphic.get()) g->SetTint(s->CurrentTint());
      // Only buttons shrink while held; other selectables just get their tint.
      if (s->held() && s->IsInteractable() && ComponentCast<Button>(s))
        _pressed.push_back({n.object, n.rect.center()});
    }
  }
  UiDrawList& list = UiDrawList::Frame();
  list.Clear();
  for (const Node& n : _nodes) {
    Graphic* g = n.graphic;
    if (!g || !g->enabled()) continue;
    if (n.clipped && (n.clip.width <= 0 || n.clip.height <= 0)) continue;
    Color color = g->drawColor();
    color.a *= n.alpha;
    UiRect rect = n.rect;
    if (!_pressed.empty()) {
      // Climbs to the nearest held button, so its label and icon shrink with it about the button's
      // centre. A changed width means the scale has been applied, which stops the climb before an
      // outer button could apply it again.
      for (const SceneObject* o = n.object; o && rect.width == n.rect.width; o = o->parent()) {
        for (const Pressed& p : _pressed) {
          if (p.object != o) continue;
          constexpr float s = Button::kPressedScale;
          rect = {p.centre.x + (rect.x - p.centre.x) * s, p.centre.y + (rect.y - p.centre.y) * s,
                  rect.width * s, rect.height * s};
          break;
        }
      }
    }
    scene().Guard(*g, "drawing",
                  [&] { g->Populate(list, rect, color, ClipVec(n.clipped, n.clip)); });
  }
  if (InputField* field = _focus.get()) {
    Text* t = field->textComponent.get();
    // The caret blinks on real time: on for 0.5 s, off for 0.5 s.
    const bool on = std::fmod(Time::unscaledTime(), 1.0) < 0.5;
    if (t && t->isActiveAndEnabled() && on) {
      // A font size of 20 gives a caret 23 pixels high, its position set half of that below the
      // caret point.
      const float h = static_cast<float>(std::max(1, t->renderedFontSize())) * 1.15f;
      UiQuad caret;
      caret.position = t->caretPosition() + Vec2(1.5f, h * 0.5f);
      caret.size = {2, h};
      caret.color = t->drawColor();
      list.Add(caret);
    }
  }
  // Added last, so the open list covers the caret and all the canvases. A raster scale not yet set
  // (0) counts as 1.
  if (Dropdown* dd = _openDropdown.get()) {
    if (dd->isActiveAndEnabled())
      dd->PopulateList(list, list.rasterScale > 0 ? list.rasterScale : 1);
  }
}

}  // namespace pl::ui
