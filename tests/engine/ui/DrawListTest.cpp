/*
 * Loads small canvases from JSON, runs frames with Step and checks what the UI hands to the
 * renderer: the list of quads, in drawing order, and the rasters behind each text. The layout
 * tests compare quads by index, so a change in drawing order or in the number of quads per widget
 * shifts the later expectations. The caching tests use render counts and picture versions to tell
 * a reused picture from a rebuilt one. The last tests cover bad content: an unknown sprite throws
 * while loading but is only logged when set from code, and a missing font is logged once while the
 * text keeps its content.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/log/Log.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"

namespace pl {
namespace {

using test::Box;
using test::CanvasObject;

class DrawList : public test::UiWorld {};

// A quad's position is its centre, not its corner: a box at (0, 0) sized 1280 x 720 is expected at
// (640, 360). Geometry gets a tolerance of 1e-3, but the colour is compared exactly, so the
// callers use values such as 0.5 that floats hold without rounding. The text in what names the
// quad in a failure message.
void ExpectQuad(const UiQuad& q, Vec2 position, Vec2 size, Color color, const char* what) {
  EXPECT_NEAR(q.position.x, position.x, 1e-3f) << what;
  EXPECT_NEAR(q.position.y, position.y, 1e-3f) << what;
  EXPECT_NEAR(q.size.x, size.x, 1e-3f) << what;
  EXPECT_NEAR(q.size.y, size.y, 1e-3f) << what;
  EXPECT_EQ(q.color, color) << what;
}

// Child boxes are placed relative to their parent, so the expected centres add the offsets up. The
// title's centre is x = 340 + 0 + 300 = 640 and y = 160 + 20 + 30 = 210. The group on Panel halves
// the alpha of the panel's own image and of both children, but not of Backdrop, whose 0.5 comes
// from its own colour.
TEST_F(DrawList, ASmallCanvasBackToFront) {
  LoadObjects(Json::array(
      {CanvasObject("HUD",
                    Json::array({Box("Coins", 1100, 20, 160, 40,
                                     Json::array({{{"type", "Text"}, {"text", "1250"}}}))}),
                    1),
       CanvasObject("Main",
                    Json::array({Box("Backdrop", 0, 0, 1280, 720,
                                     Json::array({{{"type", "Image"}, {"color", {0, 0, 0, 0.5}}}})),
                                 Box("Panel", 340, 160, 600, 400,
                                     Json::array({{{"type", "Image"},
                                                   {"sprite", "RoundedRect"},
                                                   {"imageType", "Sliced"}},
                                                  {{"type", "CanvasGroup"}, {"alpha", 0.5}}}),
                                     Json::array({
                                         Box("Title", 0, 20, 600, 60,
                                             Json::array({{{"type", "Text"},
                                                           {"text", "PARKING"},
                                                           {"fontSize", 40},
                                                           {"color", {1, 1, 0}}}})),
                                         Box("Fuel", 50, 300, 500, 40,
                                             Json::array({{{"type", "Image"},
                                                           {"color", "#ff0000"},
                                                           {"imageType", "Filled"},
                                                           {"fillAmount", 0.25},
                                                           {"fillMethod", "Horizontal"}}})),
                                     }))}))}));
  Step();

  const auto& q = Quads();
  // One quad for the backdrop, nine for the sliced panel and one each for title, gauge and coins
  // make 13. The check has to stop the test on failure, because the lines below index the list
  // directly.
  ASSERT_EQ(q.size(), 13u);
  ExpectQuad(q[0], {640, 360}, {1280, 720}, {0, 0, 0, 0.5f}, "backdrop");
  EXPECT_EQ(q[0].image, nullptr);
  // Nine slices: 20 px corners kept, the middle stretched; the group's alpha applied.
  const Image* rounded = ui::UiSprites::Find("RoundedRect")->image.get();
  // The slices come row by row, so 1 is the top-left, 5 the middle and 9 the bottom-right. The
  // panel spans 340 to 940 across and 160 to 560 down. The first corner is therefore centred at
  // (350, 170), the last at (930, 550), and the middle keeps 600 - 40 = 560 by 400 - 40 = 360.
  ExpectQuad(q[1], {350, 170}, {20, 20}, {1, 1, 1, 0.5f}, "top-left corner");
  ExpectQuad(q[5], {640, 360}, {560, 360}, {1, 1, 1, 0.5f}, "middle");
  ExpectQuad(q[9], {930, 550}, {20, 20}, {1, 1, 1, 0.5f}, "bottom-right corner");
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(q[static_cast<size_t>(i)].image, rounded);
  // The middle slice starts in the picture where the 20 px corner ends, so its texture coordinate
  // is a fraction of the picture's width and does not depend on the panel's size.
  EXPECT_NEAR(q[5].uv.x, 20.0f / 64.0f, 1e-6f);
  // The title's picture, centred in its rectangle, yellow at half alpha.
  ASSERT_NE(q[10].image, nullptr);
  // The JSON colour has three components, so its alpha counts as 1 and the group brings it to 0.5.
  EXPECT_EQ(q[10].color, (Color{1, 1, 0, 0.5f}));
  EXPECT_NEAR(q[10].position.x, 640, 1);
  EXPECT_NEAR(q[10].position.y, 210, 1);
  // The exact width depends on the font, so the test asks for a plausible range: wider than 100
  // but narrower than the 600 of its box. The quad thus has the size of the rendered text and not
  // that of the rectangle.
  EXPECT_GT(q[10].size.x, 100);
  EXPECT_LT(q[10].size.x, 600);
  EXPECT_EQ(q[10].image->width, static_cast<int>(q[10].size.x));
  // A quarter of the gauge from the left, with the picture's left quarter.
  ExpectQuad(q[11], {452.5f, 480}, {125, 40}, {1, 0, 0, 0.5f}, "fuel gauge");
  // The gauge starts at 340 + 50 = 390 and shows 500 * 0.25 = 125 pixels, which puts its centre at
  // 452.5. The texture is cut by the same fraction, so the picture is cropped and not squeezed.
  EXPECT_EQ(q[11].uv, Vec4(0, 0, 0.25f, 1));
  // The canvas with the higher sort order comes last although it is first in the file.
  ASSERT_NE(q[12].image, nullptr);
  EXPECT_NEAR(q[12].position.x, 1180, 1);
}

// Rendering text is counted by its raster. Colour and fade are applied to the quad and must leave
// the count alone, while a new string must raise it by exactly one however many frames follow.
TEST_F(DrawList, TextIsRenderedOnlyWhenItChanges) {
  LoadObjects(Json::array({CanvasObject(
      "Canvas",
      Json::array(
          {Box("Label", 0, 0, 300, 60, Json::array({{{"type", "Text"}, {"text", "LEVEL  1"}}})),
           Box("Fit", 0, 100, 200, 40,
               Json::array({{{"type", "Text"},
                             {"text", "GO REVERSE AND STRAIGHT ON >>"},
                             {"bestFit", true},
                             {"minSize", 8},
                             {"maxSize", 40},
                             {"wrap", false}}})),
           Box("Short", 0, 200, 200, 40,
               Json::array(
                   {{{"type", "Text"}, {"text", "OK"}, {"bestFit", true}, {"maxSize", 30}}}))}))}));
  auto& label = Get<ui::Text>("Canvas/Label");
  Step(5);
  EXPECT_EQ(label.raster().renderCount(), 1);
  label.color = {1, 0, 0, 1};
  label.CrossFadeAlpha(0.5f, 0.2f, true);
  // Twenty frames outlast the 0.2 s fade, which takes 12 frames at 1/60 s, so both the running and
  // the finished fade are covered.
  Step(20);
  EXPECT_EQ(label.raster().renderCount(), 1);
  label.text = "LEVEL  2";
  Step(3);
  EXPECT_EQ(label.raster().renderCount(), 2);

  // Best fit shrinks a long line into its box and keeps a short one at the largest size.
  auto& fit = Get<ui::Text>("Canvas/Fit");
  // The long line must end up below maxSize but not under minSize, and its picture may exceed the
  // 200 px box by no more than half a pixel. The short one has room to spare and stays at its
  // maxSize of 30.
  EXPECT_LT(fit.renderedFontSize(), 40);
  EXPECT_GE(fit.renderedFontSize(), 8);
  EXPECT_LE(fit.raster().size().x, 200.5f);
  EXPECT_EQ(Get<ui::Text>("Canvas/Short").renderedFontSize(), 30);
}

// Heights are compared with the same text on a single line, which keeps the test independent of
// the font's metrics. A factor of 2.5 lies between two lines and three, and 1.8 leaves some slack
// below two full lines.
TEST_F(DrawList, WrappedTextBreaksBetweenWords) {
  LoadObjects(Json::array({CanvasObject(
      "Canvas",
      Json::array(
          {Box("Narrow", 0, 0, 120, 200,
               Json::array(
                   {{{"type", "Text"}, {"text", "WAIT 3 SECONDS TO REFILL"}, {"fontSize", 20}}})),
           Box("Wide", 0, 300, 1000, 200,
               Json::array(
                   {{{"type", "Text"}, {"text", "WAIT 3 SECONDS TO REFILL"}, {"fontSize", 20}}})),
           Box("Lines", 0, 500, 1000, 200,
               Json::array(
                   {{{"type", "Text"}, {"text", "GO TO GATE\nBARRIER"}, {"fontSize", 20}}}))}))}));
  Step();
  const Vec2 narrow = Get<ui::Text>("Canvas/Narrow").raster().size();
  const Vec2 wide = Get<ui::Text>("Canvas/Wide").raster().size();
  const Vec2 lines = Get<ui::Text>("Canvas/Lines").raster().size();
  EXPECT_LE(narrow.x, 120);
  EXPECT_GT(narrow.y, 2.5f * wide.y);  // at least three lines
  EXPECT_GT(lines.y, 1.8f * wide.y);   // the line break makes two
}

// A radial fill cannot be shown by shrinking a quad, so the image gets a picture in which the part
// beyond the fill has alpha 0. The four sampled pixels lie one in each quarter, and index 3 is the
// alpha byte.
TEST_F(DrawList, RadialFillClearsThePictureBeyondTheFill) {
  LoadObjects(Json::array(
      {CanvasObject("Canvas", Json::array({Box("Ring", 0, 0, 128, 128,
                                               Json::array({{{"type", "Image"},
                                                             {"sprite", "Circle"},
                                                             {"imageType", "Filled"},
                                                             {"fillMethod", "Radial360"},
                                                             {"fillAmount", 0.25}}}))}))}));
  Step();
  ASSERT_EQ(Quads().size(), 1u);
  const Image* pic = Quads()[0].image;
  ASSERT_NE(pic, nullptr);
  // The cut picture must be separate from the built-in one, which other images look up by the same
  // name and would otherwise see with a piece missing.
  EXPECT_NE(pic, ui::UiSprites::Find("Circle")->image.get());
  // Clockwise from twelve o'clock: the top-right quarter is kept.
  EXPECT_EQ(pic->Pixel(96, 32)[3], 255);
  EXPECT_EQ(pic->Pixel(32, 32)[3], 0);
  EXPECT_EQ(pic->Pixel(96, 96)[3], 0);
  EXPECT_EQ(pic->Pixel(32, 96)[3], 0);
  // The same fill is not rebuilt; a new one is.
  const uint64_t version = pic->version;
  Step();
  EXPECT_EQ(Quads()[0].image->version, version);
  // Three quarters clockwise from the top reach the bottom-left, so the pixel at (32, 96), clear
  // at 0.25, must now be opaque.
  Get<ui::Image>("Canvas/Ring").fillAmount = 0.75f;
  Step();
  EXPECT_GT(Quads()[0].image->version, version);
  EXPECT_EQ(Quads()[0].image->Pixel(32, 96)[3], 255);
}

TEST(UiSprites, EveryBuiltInPictureHasAShape) {
  const char* names[] = {"Square",    "RoundedRect", "RoundedRectOutline",
                         "Circle",    "Ring",        "SteeringWheel",
                         "ArrowLeft", "ArrowRight",  "ArrowUp",
                         "ArrowDown", "Pedal",       "Star",
                         "Lock",      "Pause",       "Play",
                         "Close",     "Check",       "Coin",
                         "Camera",    "Gradient"};
  for (const char* name : names) {
    const ui::Sprite* s = ui::UiSprites::Find(name);
    ASSERT_NE(s, nullptr) << name;
    int opaque = 0, clear = 0;
    // The bytes run red, green, blue, alpha, so starting at 3 in steps of 4 visits the alphas.
    // Each comparison adds 0 or 1, and half-transparent edge pixels count for neither total.
    for (size_t i = 3; i < s->image->rgba.size(); i += 4) {
      opaque += s->image->rgba[i] == 255;
      clear += s->image->rgba[i] == 0;
    }
    EXPECT_GT(opaque, 0) << name;
    // Square is exempt because a full square may have no clear pixel.
    if (std::string(name) != "Square") {
      EXPECT_GT(clear, 0) << name;
    }
  }
  EXPECT_EQ(ui::UiSprites::Find("Squirrel"), nullptr);
}

// The message must give the object's path, the bad name in quotes and the known names. "Stra" does
// not contain "Star", so the last check cannot be met by the bad name itself.
TEST_F(DrawList, AnUnknownSpriteIsAContentErrorThatListsTheKnownOnes) {
  try {
    LoadObjects(Json::array({CanvasObject(
        "Canvas", Json::array({Box("Icon", 0, 0, 10, 10,
                                   Json::array({{{"type", "Image"}, {"sprite", "Stra"}}}))}))}));
    FAIL() << "loaded an unknown sprite";
  } catch (const std::exception& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Canvas/Icon"), std::string::npos) << what;
    EXPECT_NE(what.find("\"Stra\""), std::string::npos) << what;
    EXPECT_NE(what.find("Star"), std::string::npos) << what;
  }
  // From code, a bad name is logged and the picture kept.
  LoadObjects(Json::array({CanvasObject(
      "Canvas", Json::array({Box("Icon", 0, 0, 10, 10,
                                 Json::array({{{"type", "Image"}, {"sprite", "Star"}}}))}))}));
  // Capturing starts after the load, so the log holds what SetSprite reports.
  LogCapture log;
  auto& icon = Get<ui::Image>("Canvas/Icon");
  icon.SetSprite("Stra");
  EXPECT_EQ(icon.sprite(), "Star");
  EXPECT_TRUE(log.Contains("unknown sprite \"Stra\""));
}

TEST_F(DrawList, WithoutAFontTextIsLoggedOnceAndKeepsItsState) {
  ui::FontLibrary::SetFontFiles("/nonexistent/Sans.ttf", "/nonexistent/Sans-Bold.ttf");
  LoadObjects(Json::array({CanvasObject(
      "Canvas", Json::array({Box("Label", 0, 0, 300, 60,
                                 Json::array({{{"type", "Text"}, {"text", "OWNED"}}}))}))}));
  LogCapture log;
  Step(3);
  // The font paths are static and outlive the test, so they are replaced before the checks to keep
  // the missing files out of later tests. Three frames have been drawn by now, yet the failure may
  // appear in the log once, not three times.
  ui::FontLibrary::SetFontFiles("", "");
  EXPECT_EQ(log.Count("/nonexistent/Sans.ttf"), 1u);
  EXPECT_TRUE(log.Contains("Canvas/Label"));
  EXPECT_TRUE(Quads().empty());
  EXPECT_EQ(Get<ui::Text>("Canvas/Label").text, "OWNED");
}

}  // namespace
}  // namespace pl
