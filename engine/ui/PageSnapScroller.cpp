/*
 * Keeps a scroll offset in pixels and places the active children from it. A drag writes the offset
 * directly; its release picks a page and calls GoToPage, which sets _target, and Update then
 * glides the offset there. With neither a drag nor a glide running, Update holds the offset on the
 * current page's stop. Layout turns the offset into child positions, so it runs after each step
 * that moves it.
 */
#include "engine/ui/PageSnapScroller.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

namespace pl::ui {

void PageSnapScroller::Describe(Fields<PageSnapScroller>& f) {
  f.Field("pageWidth", &PageSnapScroller::pageWidth);
  f.Field("spacing", &PageSnapScroller::spacing);
  f.Field("snapTime", &PageSnapScroller::snapTime);
  f.Field("swipeVelocity", &PageSnapScroller::swipeVelocity);
  f.Field("startingPage", &PageSnapScroller::startingPage);
  f.Field("clip", &PageSnapScroller::clip);
  f.Field("onPageChanged", &PageSnapScroller::onPageChanged);
  f.Method("NextPage", &PageSnapScroller::NextPage);
  f.Method("PreviousPage", &PageSnapScroller::PreviousPage);
}

// Counts the same active children that Layout places, so page indices pass over hidden ones.
int PageSnapScroller::pageCount() const {
  int n = 0;
  for (const SceneObject* child : gameObject().children()) n += child->activeSelf() ? 1 : 0;
  return n;
}

float PageSnapScroller::Stride() const {
  return (pageWidth > 0 ? pageWidth : rect().width) + spacing;
}

void PageSnapScroller::Start() {
  const int count = pageCount();
  // Set directly rather than through SetPage, so onPageChanged does not run for the starting page.
  _page = count > 0 ? std::clamp(startingPage, 0, count - 1) : 0;
  _scroll = _target = static_cast<float>(_page) * Stride();
  Layout();
}

void PageSnapScroller::Layout() {
  const float width = pageWidth > 0 ? pageWidth : rect().width;
  int i = 0;
  for (SceneObject* child : gameObject().children()) {
    if (!child->activeSelf()) continue;
    RectTransform* rt = child->GetComponent<RectTransform>();
    if (!rt) rt = &child->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {0, 1};
    rt->pivot = {0, 0.5f};
    rt->sizeDelta = {width, 0};
    // With width 1000, spacing 20 and _scroll 1020, page 1 lies at 0 and page 2 at 1020.
    rt->anchoredPosition = {static_cast<float>(i) * (width + spacing) - _scroll, 0};
    ++i;
  }
}

void PageSnapScroller::SetPage(int index) {
  if (index == _page) return;
  _page = index;
  onPageChanged.Invoke(*this, "PageSnapScroller.onPageChanged", _page);
}

void PageSnapScroller::GoToPage(int index, bool animate) {
  const int count = pageCount();
  if (count == 0) return;
  const int page = std::clamp(index, 0, count - 1);
  _target = static_cast<float>(page) * Stride();
  if (animate) {
    _snapping = _scroll != _target;
  } else {
    _scroll = _target;
    _snapping = false;
    _glideVelocity = 0;
  }
  Layout();
  // Comes last, so listeners find the new target and layout in place and may call GoToPage
  // themselves.
  SetPage(page);
}

void PageSnapScroller::Update() {
  if (!_dragging && _snapping) {
    _scroll =
        math::SmoothDamp(_scroll, _target, _glideVelocity, snapTime, Time::unscaledDeltaTime());
    // The smoothing slows down near the target; closing the last half pixel at once ends the
    // glide.
    if (std::abs(_scroll - _target) < 0.5f) {
      _scroll = _target;
      _glideVelocity = 0;
      _snapping = false;
    }
  } else if (!_dragging) {
    // Keeps the pages on their stops if the viewport or the pages change.
    const float stops = static_cast<float>(_page) * Stride();
    if (_scroll != stops) _scroll = _target = stops;
  }
  Layout();
}

void PageSnapScroller::OnBeginDrag(const PointerEvent&) {
  _dragging = true;
  _snapping = false;
  _dragStartScroll = _scroll;
  _dragStartPage = _page;
  _releaseVelocity = 0;
  _lastDragFrame = Time::frameCount();
}

void PageSnapScroller::OnDrag(const PointerEvent& e) {
  if (!_dragging) return;
  const float maxScroll = static_cast<float>(std::max(0, pageCount() - 1)) * Stride();
  // Measured from the press rather than the last event, so the halving past the ends does not
  // compound.
  float s = _dragStartScroll - (e.position.x - e.pressPosition.x);
  // Past either end the list follows at half the finger's speed.
  if (s < 0) s *= 0.5f;
  // With maxScroll 2040, an offset of 2140 becomes 2090.
  if (s > maxScroll) s = maxScroll + (s - maxScroll) * 0.5f;
  _scroll = s;
  const float dt = Time::unscaledDeltaTime();
  if (dt > 0) {
    const float v = e.delta.x / dt;
    // Each new event weighs half, which evens out jitter; the value is negative when the finger
    // moves left.
    _releaseVelocity = _releaseVelocity * 0.5f + v * 0.5f;
  }
  _lastDragFrame = Time::frameCount();
  Layout();
}

void PageSnapScroller::OnEndDrag(const PointerEvent&) {
  if (!_dragging) return;
  _dragging = false;
  // A finger that rested before lifting does not swipe.
  if (Time::frameCount() - _lastDragFrame > 2) _releaseVelocity = 0;
  const float stride = Stride();
  int page = stride > 0 ? static_cast<int>(std::lround(_scroll / stride)) : 0;
  // Speed turns a page only if the drag rounds back to its starting page; a fast drag already past
  // half-way does not advance twice. GoToPage clamps a turn beyond either end.
  if (page == _dragStartPage && std::abs(_releaseVelocity) >= swipeVelocity)
    page += _releaseVelocity < 0 ? 1 : -1;
  _glideVelocity = 0;
  GoToPage(page, true);
}

PL_COMPONENT(PageSnapScroller)

}  // namespace pl::ui
