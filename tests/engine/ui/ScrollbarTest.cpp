#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/ui/Scrollbar.h"

namespace pl {
namespace {

using test::Box;
using test::CanvasObject;

class ScrollbarTest : public test::UiWorld {
 protected:
  // A track 400 px long at (100, 300) with a handle of a fifth of it.
  ui::Scrollbar& LoadBar(const char* direction, float value, int steps = 0) {
    const std::string d = direction;
    const bool vertical = d == "BottomToTop" || d == "TopToBottom";
    Json handle = {{"name", "Handle"},
                   {"components", Json::array({{{"type", "RectTransform"}, {"sizeDelta", {0, 0}}},
                                               {{"type", "Image"}}})}};
    LoadObjects(Json::array({CanvasObject(
        "Canvas", Json::array({Box("Lever", 100, 100, vertical ? 80 : 400, vertical ? 400 : 80,
                                   Json::array({{{"type", "Image"}},
                                                {{"type", "Scrollbar"},
                                                 {"handleRect", "Canvas/Lever/Handle"},
                                                 {"direction", direction},
                                                 {"value", value},
                                                 {"size", 0.2},
                                                 {"numberOfSteps", steps}}}),
                                   Json::array({handle}))}))}));
    auto& bar = Get<ui::Scrollbar>("Canvas/Lever");
    heard.clear();
    bar.onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    return bar;
  }
  std::vector<float> heard;
};

void ExpectValues(const std::vector<float>& heard, const std::vector<float>& expected) {
  ASSERT_EQ(heard.size(), expected.size());
  for (size_t i = 0; i < heard.size(); ++i) EXPECT_NEAR(heard[i], expected[i], 1e-5f) << i;
}

TEST_F(ScrollbarTest, DraggingTheHandleMovesTheValueWithTheFinger) {
  auto& bar = LoadBar("LeftToRight", 0);
  // The handle covers the first 80 px; grabbing it off-centre keeps the grab point.
  EXPECT_EQ(bar.value(), 0);
  EXPECT_EQ(Get<ui::RectTransform>("Canvas/Lever/Handle").WorldRect(),
            (ui::UiRect{100, 100, 80, 80}));
  Drag({120, 140}, {280, 140}, 4);
  // 160 px of travel over the 320 px the handle can move.
  EXPECT_FLOAT_EQ(bar.value(), 0.5f);
  ExpectValues(heard, {0.125f, 0.25f, 0.375f, 0.5f});
  const ui::UiRect moved = Get<ui::RectTransform>("Canvas/Lever/Handle").WorldRect();
  EXPECT_NEAR(moved.x, 260, 1e-3f);
  EXPECT_NEAR(moved.width, 80, 1e-3f);

  // Past the end it stops at 1 and reports only real changes.
  heard.clear();
  Drag({300, 140}, {900, 140}, 3);
  EXPECT_FLOAT_EQ(bar.value(), 1);
  EXPECT_EQ(heard.back(), 1.0f);
  const size_t events = heard.size();
  Drag({460, 140}, {700, 140}, 2);
  EXPECT_EQ(heard.size(), events);
}

TEST_F(ScrollbarTest, PressingTheTrackBringsTheHandleUnderTheFinger) {
  auto& bar = LoadBar("LeftToRight", 0);
  Down(0, {300, 140});  // the track's middle
  Step();
  EXPECT_FLOAT_EQ(bar.value(), 0.5f);
  Up(0, {300, 140});
  Step();
  ExpectValues(heard, {0.5f});
}

TEST_F(ScrollbarTest, DirectionsAndStops) {
  struct Case {
    const char* direction;
    Vec2 press;
    float expected;
  } cases[] = {
      {"RightToLeft", {140, 140}, 1},  // the left end is the top of the range
      {"BottomToTop", {140, 140}, 1},  // the upper end
      {"BottomToTop", {140, 460}, 0},    {"TopToBottom", {140, 140}, 0},
      {"TopToBottom", {140, 300}, 0.5f},
  };
  for (const Case& c : cases) {
    auto& bar = LoadBar(c.direction, c.expected == 0 ? 1.0f : 0.0f);
    Down(0, c.press);
    Step();
    Up(0, c.press);
    Step();
    EXPECT_NEAR(bar.value(), c.expected, 1e-5f) << c.direction << " at " << c.press.y;
  }
  // A vertical lever's handle sits by its value: 1 at the top for BottomToTop.
  LoadBar("BottomToTop", 1);
  EXPECT_EQ(Get<ui::RectTransform>("Canvas/Lever/Handle").WorldRect(),
            (ui::UiRect{100, 100, 80, 80}));

  // With three stops the value snaps to 0, 0.5 or 1.
  auto& stepped = LoadBar("LeftToRight", 0, 3);
  stepped.SetValue(0.7f);
  EXPECT_FLOAT_EQ(stepped.value(), 0.5f);
  stepped.SetValue(0.8f);
  EXPECT_FLOAT_EQ(stepped.value(), 1);
  ExpectValues(heard, {0.5f, 1});
  stepped.SetValueWithoutNotify(0);
  EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
}  // namespace pl
