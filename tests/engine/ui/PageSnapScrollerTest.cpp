#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageSnapScroller.h"
#include "engine/ui/UiSystem.h"

namespace pl {
namespace {

using test::Box;
using test::CallLog;
using test::CanvasObject;
using Heard = std::vector<std::string>;

class PageSnap : public test::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    Json pages = Json::array();
    for (int i = 0; i < 3; ++i) {
      const std::string name = "Page " + std::to_string(i);
      pages.push_back(
          {{"name", name},
           {"components", Json::array({{{"type", "Image"}}})},
           {"children",
            Json::array({Box(
                "Buy", 100, 100, 200, 100,
                Json::array({{{"type", "Image"}},
                             {{"type", "Button"},
                              {"onClick", Json::array({{{"target", "Canvas/List/" + name + "/Buy"},
                                                        {"component", "CallLog"},
                                                        {"method", "Hit"}}})}},
                             {{"type", "CallLog"}, {"label", "buy " + std::to_string(i)}}}))})}});
    }
    LoadObjects(Json::array({CanvasObject(
        "Canvas", Json::array({Box("List", 200, 100, 400, 400,
                                   Json::array({{{"type", "PageSnapScroller"}, {"spacing", 20}}}),
                                   pages)}))}));
    list().onPageChanged.AddListener([this](int p) { pagesHeard.push_back(p); });
    Step();
  }
  ui::PageSnapScroller& list() { return Get<ui::PageSnapScroller>("Canvas/List"); }
  // Lets the glide finish (it runs on real time).
  void Settle() {
    for (int i = 0; i < 120 && list().isSnapping(); ++i) Step();
  }
  std::vector<int> pagesHeard;
};

TEST_F(PageSnap, PagesAreLaidOutSideBySideAndClipped) {
  EXPECT_EQ(list().pageCount(), 3);
  EXPECT_EQ(ui::RectTransform::RectOf(Obj("Canvas/List/Page 1")), (ui::UiRect{620, 100, 400, 400}));
  // Page 1 lies beyond the viewport: its button cannot be touched there.
  auto& ui = scene().System<ui::UiSystem>();
  EXPECT_EQ(ui.Raycast({720, 250}).object, nullptr);
  EXPECT_EQ(ui.Raycast({350, 250}).object, &Obj("Canvas/List/Page 0/Buy"));
  // Nor is it drawn: only page 0 and its button are, clipped to the viewport.
  EXPECT_EQ(Quads().size(), 2u);
  for (const UiQuad& q : Quads()) EXPECT_EQ(q.clip, Vec4(200, 100, 400, 400));
}

TEST_F(PageSnap, ReleasingSnapsToTheNearestPage) {
  // A slow drag of less than half a page glides back.
  Drag({500, 300}, {350, 300}, 30);
  EXPECT_TRUE(list().isSnapping());
  Settle();
  EXPECT_EQ(list().currentPage(), 0);
  EXPECT_EQ(list().scrollPosition(), 0);
  EXPECT_TRUE(pagesHeard.empty());

  // More than half a page goes on to the next page.
  Drag({500, 300}, {260, 300}, 30);
  EXPECT_EQ(list().currentPage(), 1);  // chosen on release, before the glide ends
  EXPECT_EQ(pagesHeard, (std::vector<int>{1}));
  Settle();
  EXPECT_EQ(list().scrollPosition(), 420);
  EXPECT_EQ(ui::RectTransform::RectOf(Obj("Canvas/List/Page 1")).x, 200);

  // Past the last page it springs back to the last.
  Drag({500, 300}, {100, 300}, 10);
  Drag({500, 300}, {100, 300}, 10);
  Settle();
  EXPECT_EQ(list().currentPage(), 2);
  EXPECT_EQ(pagesHeard, (std::vector<int>{1, 2}));
}

TEST_F(PageSnap, AQuickSwipeTurnsAPageEvenWhenShort) {
  Drag({500, 300}, {440, 300}, 2);  // 60 px in two frames: 1800 px/s
  Settle();
  EXPECT_EQ(list().currentPage(), 1);
  Drag({300, 300}, {360, 300}, 2);
  Settle();
  EXPECT_EQ(list().currentPage(), 0);
  EXPECT_EQ(pagesHeard, (std::vector<int>{1, 0}));
}

TEST_F(PageSnap, GoToPageGlidesAndClamps) {
  list().GoToPage(2);
  EXPECT_EQ(list().currentPage(), 2);
  Step(3);
  EXPECT_GT(list().scrollPosition(), 0);
  EXPECT_LT(list().scrollPosition(), 840);
  StepSeconds(1);
  EXPECT_FALSE(list().isSnapping());
  EXPECT_EQ(list().scrollPosition(), 840);
  list().GoToPage(9, false);
  list().GoToPage(-4, false);
  EXPECT_EQ(list().currentPage(), 0);
  EXPECT_EQ(list().scrollPosition(), 0);
  EXPECT_EQ(pagesHeard, (std::vector<int>{2, 0}));
}

TEST_F(PageSnap, ADragOverAButtonScrollsInsteadOfClicking) {
  const Vec2 buy = Centre("Canvas/List/Page 0/Buy");
  auto& button = Get<ui::Button>("Canvas/List/Page 0/Buy");
  Down(0, buy);
  Step();
  EXPECT_TRUE(button.held());
  MoveTo(0, buy - Vec2(20, 0));
  Step();
  // The list took the drag: the button is let go at once.
  EXPECT_FALSE(button.held());
  EXPECT_TRUE(list().isDragging());
  for (int i = 2; i <= 12; ++i) {
    MoveTo(0, buy - Vec2(20.0f * static_cast<float>(i), 0));
    Step();
  }
  Up(0, buy - Vec2(240, 0));
  Step();
  Settle();
  EXPECT_EQ(list().currentPage(), 1);
  EXPECT_TRUE(CallLog::heard.empty());
  // A tap on the page now in view clicks its own button.
  Click("Canvas/List/Page 1/Buy");
  EXPECT_EQ(CallLog::heard, (Heard{"buy 1"}));
}

}  // namespace
}  // namespace pl
