/*
 * Checks how a RectTransform turns its anchors, pivot, offset and size into a rectangle, and how
 * the canvas maps to windows of other shapes. The first two tests are tables of plain arithmetic
 * and load no scene. The last two load small JSON scenes through the UiWorld fixture, to follow
 * rectangles down a chain of parents and to see what a malformed field reports.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace pl {
namespace {

using ui::RectTransform;
using ui::UiRect;

struct RectCase {
  const char* name;
  // The table rows fill these by position and all five share a type, so swapping two of them still
  // compiles and only shows as a wrong rectangle.
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  UiRect expected;
};

TEST(RectTransformMaths, AnchorsPivotsAndOffsetsInsideAParent) {
  const UiRect parent{100, 50, 400, 200};
  // The size is the anchors' span plus sizeDelta; the pivot's point within that span, moved by
  // anchoredPosition, is where the pivot of the result lands. With the 20 px margin the width is
  // 400 - 40 = 360, and x is the middle, 300, less half of 360: 120.
  const RectCase cases[] = {
      {"centred box",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 40},
       {250, 130, 100, 40}},
      {"centred, moved right and down",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {-70, 10},
       {100, 40},
       {180, 140, 100, 40}},
      {"top-left corner, pivot top-left",
       {0, 0},
       {0, 0},
       {0, 0},
       {10, 20},
       {50, 30},
       {110, 70, 50, 30}},
      {"bottom-right corner, pivot bottom-right",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {50, 30},
       {440, 210, 50, 30}},
      {"stretched over the parent",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {100, 50, 400, 200}},
      {"stretched with a 20 px margin",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -40},
       {120, 70, 360, 160}},
      {"right half, full height",
       {0.5f, 0},
       {1, 1},
       {0, 0.5f},
       {0, 0},
       {0, 0},
       {300, 50, 200, 200}},
      {"bottom strip 60 px high", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}, {100, 190, 400, 60}},
      {"pivot outside the rectangle",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {2, 0},
       {0, 0},
       {10, 10},
       {280, 150, 10, 10}},
  };
  for (const RectCase& c : cases) {
    // The maths needs no scene: Compute only reads the fields.
    RectTransform holder;
    RectTransform* rt = &holder;
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    rt->sizeDelta = c.sizeDelta;
    EXPECT_EQ(rt->Compute(parent), c.expected) << c.name;
  }
}

TEST(RectTransformMaths, CanvasMappingScalesByHeightAndCentres) {
  struct Case {
    Vec2 window;
    float scale;
    // In window pixels: half of what the scaled canvas leaves of the width. At 2400x1080 the scale
    // is 1080 / 720 = 1.5, the canvas takes 1920 px, and (2400 - 1920) / 2 = 240. A window too
    // narrow makes it negative.
    Vec2 offset;
  };
  const Case cases[] = {
      {{1280, 720}, 1, {0, 0}},       {{1920, 1080}, 1.5f, {0, 0}},
      {{2400, 1080}, 1.5f, {240, 0}},  // wider than 16:9: bars at the sides
      {{960, 720}, 1, {-160, 0}},      // narrower: the canvas's edges fall outside
      {{640, 360}, 0.5f, {0, 0}},
  };
  for (const Case& c : cases) {
    const CanvasMapping m = CanvasMapping::For(c.window.x, c.window.y);
    EXPECT_FLOAT_EQ(m.scale, c.scale);
    EXPECT_EQ(m.offset, c.offset);
    const Vec2 p{1000, 500};
    // The two mappings must undo each other; the tolerance allows for float rounding.
    const Vec2 back = m.ToCanvas(m.ToWindow(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
  }
  // The canvas centre is the window centre.
  const CanvasMapping wide = CanvasMapping::For(2400, 1080);
  EXPECT_EQ(wide.ToWindow({640, 360}), Vec2(1200, 540));
}

// TEST_F takes its suite name from the fixture class, so this empty one keeps the scene tests
// apart from the maths.
class RectTransformScene : public test::UiWorld {};

TEST_F(RectTransformScene, WorldRectFollowsTheParentChain) {
  Load(R"({"objects": [
    {"name": "Canvas", "components": [
       {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [10, 10]},
       {"type": "Canvas"}],
     "children": [
      {"name": "Panel", "components": [
         {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 1], "pivot": [1, 0.5],
          "anchoredPosition": [-20, 0], "sizeDelta": [300, -100]}],
       "children": [
        {"name": "Group", "children": [
          {"name": "Button", "components": [
             {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
              "anchoredPosition": [0, -10], "sizeDelta": [-20, 80]}]}]}]}]}]})");
  // The root canvas fills the reference canvas whatever its own rectangle says.
  EXPECT_EQ(RectTransform::RectOf(Obj("Canvas")), (UiRect{0, 0, 1280, 720}));
  // Right edge at 1280 - 20, so x is 960; the height is 720 - 100 = 620, centred at 360, so y is
  // 50.
  EXPECT_EQ(Get<RectTransform>("Canvas/Panel").WorldRect(), (UiRect{960, 50, 300, 620}));
  // An object without a RectTransform fills its parent.
  EXPECT_EQ(RectTransform::RectOf(Obj("Canvas/Panel/Group")), (UiRect{960, 50, 300, 620}));
  // Hangs from the bottom edge that Group takes over from Panel: 670 - 10 - 80 = 580.
  EXPECT_EQ(Get<RectTransform>("Canvas/Panel/Group/Button").WorldRect(),
            (UiRect{970, 580, 280, 80}));

  // Moving a parent moves its children at once.
  Get<RectTransform>("Canvas/Panel").anchoredPosition = {-120, 0};
  // Read without a Step in between, so a rectangle cached until the next frame would fail here.
  EXPECT_EQ(Get<RectTransform>("Canvas/Panel/Group/Button").WorldRect().x, 870);
}

TEST_F(RectTransformScene, BadFieldValuesNameTheField) {
  try {
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Box", "components": [{"type": "RectTransform", "pivot": [0.5]}]}]}]})");
    // Without this the test would pass when the one-number pivot loads without an error.
    FAIL() << "loaded a bad pivot";
  } catch (const std::exception& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Canvas/Box"), std::string::npos) << what;
    EXPECT_NE(what.find("pivot"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace pl
