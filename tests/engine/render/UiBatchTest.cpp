// The UI list on a window: the 1280x720 canvas scaled by height and centred, quads turned
// clockwise, runs split where the picture or the clip changes.
#include <gtest/gtest.h>

#include "engine/render/UiBatch.h"

namespace pl {
namespace {

UiQuad Quad(Vec2 pos, Vec2 size, const Image* img = nullptr) {
  UiQuad q;
  q.position = pos;
  q.size = size;
  q.image = img;
  return q;
}

TEST(CanvasMapping, ScalesByHeightAndCentresAcross) {
  struct Case {
    float w, h;
    Vec2 canvas, window;
  };
  const Case cases[] = {
      {1280, 720, {640, 360}, {640, 360}},
      {640, 360, {100, 100}, {50, 50}},
      {1920, 1080, {1280, 720}, {1920, 1080}},
      {2400, 1080, {0, 0}, {240, 0}},        // wider than 16:9: bars at the sides
      {1440, 1080, {640, 360}, {720, 540}},  // narrower: the canvas overhangs, centred
  };
  for (const Case& c : cases) {
    const CanvasMapping m = CanvasMapping::For(c.w, c.h);
    const Vec2 win = m.ToWindow(c.canvas);
    EXPECT_NEAR(win.x, c.window.x, 1e-3f) << c.w << "x" << c.h;
    EXPECT_NEAR(win.y, c.window.y, 1e-3f) << c.w << "x" << c.h;
    const Vec2 back = m.ToCanvas(win);
    EXPECT_NEAR(back.x, c.canvas.x, 1e-3f);
    EXPECT_NEAR(back.y, c.canvas.y, 1e-3f);
  }
}

TEST(UiBatch, QuadsLandInWindowPixelsAndTurnClockwise) {
  UiDrawList list;
  UiQuad q = Quad({640, 360}, {200, 100});
  q.rotation = 90;
  q.color = {1, 0.5f, 0, 0.5f};
  list.Add(q);
  UiBatch b;
  b.Build(list, 640, 360);
  ASSERT_EQ(b.vertices.size(), 4u);
  // The top-left corner (-100, -50) turned a quarter clockwise (y down) lands top right.
  EXPECT_NEAR(b.vertices[0].position.x, (640 + 50) / 2.0f, 1e-3f);
  EXPECT_NEAR(b.vertices[0].position.y, (360 - 100) / 2.0f, 1e-3f);
  EXPECT_EQ(b.vertices[0].rgba[0], 255);
  EXPECT_EQ(b.vertices[0].rgba[1], 128);
  EXPECT_EQ(b.vertices[0].rgba[3], 128);
  EXPECT_EQ(b.vertices[2].uv, Vec2(1, 1));
}

TEST(UiBatch, RunsSplitOnPictureAndClipAndSkipInvisibleQuads) {
  Image a(4, 4), b(4, 4);
  UiDrawList list;
  list.Add(Quad({10, 10}, {5, 5}, &a));
  list.Add(Quad({20, 10}, {5, 5}, &a));
  list.Add(Quad({30, 10}, {5, 5}, &b));
  UiQuad hidden = Quad({40, 10}, {5, 5}, &b);
  hidden.color.a = 0;
  list.Add(hidden);
  UiQuad clipped = Quad({50, 10}, {5, 5}, &b);
  clipped.clip = {0, 0, 640, 360};
  list.Add(clipped);
  list.Add(clipped);
  UiBatch batch;
  batch.Build(list, 1280, 720);
  ASSERT_EQ(batch.runs.size(), 3u);
  EXPECT_EQ(batch.runs[0].quadCount, 2u);
  EXPECT_EQ(batch.runs[1].quadCount, 1u);
  EXPECT_EQ(batch.runs[2].quadCount, 2u);
  EXPECT_TRUE(batch.runs[2].clipped);
  // The clip's canvas rectangle as a GL scissor: bottom-left origin in window pixels.
  EXPECT_EQ(batch.runs[2].clip[0], 0);
  EXPECT_EQ(batch.runs[2].clip[1], 360);
  EXPECT_EQ(batch.runs[2].clip[2], 640);
  EXPECT_EQ(batch.runs[2].clip[3], 360);
  EXPECT_EQ(batch.quadCount(), 5u);
}

}  // namespace
}  // namespace pl
