// A horizontal list of pages (the garage's vehicle list): its active direct children are laid
// side by side, one page per viewport width (or pageWidth) plus spacing, and clipped to its
// rectangle. A drag scrolls them with the finger; on release the list glides to the nearest
// page, or to the next one in the swipe's direction when the finger left fast enough.
// GoToPage moves there by code. currentPage changes, and onPageChanged runs, when a move to
// another page begins. The glide runs on real time.
#pragma once

#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiEvent.h"

namespace pl::ui {

class PageSnapScroller : public UiBehaviour {
 public:
  float pageWidth = 0;        // pixels; 0: the scroller's own width
  float spacing = 0;          // pixels between pages
  float snapTime = 0.12f;     // seconds of real time, smoothing time of the glide
  float swipeVelocity = 800;  // pixels per second of release speed that turns a page
  int startingPage = 0;
  bool clip = true;
  UiEvent<int> onPageChanged;

  static void Describe(Fields<PageSnapScroller>& f);

  int currentPage() const { return _page; }
  int pageCount() const;
  // Glides (or jumps, with animate false) to page `index`, clamped to the pages.
  void GoToPage(int index, bool animate = true);
  void NextPage() { GoToPage(_page + 1); }
  void PreviousPage() { GoToPage(_page - 1); }

  // Pixels the pages are scrolled left by: page i is in view at i * (page width + spacing).
  float scrollPosition() const { return _scroll; }
  bool isDragging() const { return _dragging; }
  bool isSnapping() const { return _snapping; }

  bool TakesDrag() const override { return true; }
  bool ClipsChildren() const override { return clip; }
  void Start() override;
  void Update() override;
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;

 private:
  float Stride() const;
  void Layout();
  void SetPage(int index);

  int _page = 0;
  float _scroll = 0;
  float _target = 0;
  float _glideVelocity = 0;  // pixels per second, for the smoothing
  bool _snapping = false;
  bool _dragging = false;
  float _dragStartScroll = 0;
  int _dragStartPage = 0;
  float _releaseVelocity = 0;  // pixels per second, smoothed over the drag
  int64_t _lastDragFrame = 0;
};

}  // namespace pl::ui
