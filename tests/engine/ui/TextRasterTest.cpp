#include "engine/ui/TextRaster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/GlyphCache.h"

namespace pl::ui {
namespace {

// Text pictures must stay what they have always been. The expected pictures below are
// fingerprints of SDL2_ttf's own rendering (TTF_RenderUTF8_Blended, DejaVu Sans from
// fonts-dejavu-core, FreeType 2.12), taken when the game still drew text with it: the size of
// each picture and a hash of its coverage, pixel for pixel.
struct Coverage {
  int width = 0, height = 0;
  std::vector<uint8_t> alpha;
};

Coverage Of(const Image& image) {
  Coverage c{image.width, image.height, {}};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) c.alpha.push_back(image.Pixel(x, y)[3]);
  return c;
}

// FNV-1a over the coverage, row by row.
uint64_t Fingerprint(const Image& image) {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      h ^= image.Pixel(x, y)[3];
      h *= 1099511628211ull;
    }
  return h;
}

// Where two coverages first differ, for a readable failure.
std::string FirstDifference(const Coverage& a, const Coverage& b) {
  if (a.width != b.width || a.height != b.height)
    return "size " + std::to_string(a.width) + "x" + std::to_string(a.height) + " vs " +
           std::to_string(b.width) + "x" + std::to_string(b.height);
  for (size_t i = 0; i < a.alpha.size(); ++i) {
    if (a.alpha[i] != b.alpha[i])
      return "pixel (" + std::to_string(i % static_cast<size_t>(a.width)) + ", " +
             std::to_string(i / static_cast<size_t>(a.width)) + "): " + std::to_string(a.alpha[i]) +
             " vs " + std::to_string(b.alpha[i]);
  }
  return "";
}

class TextRasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      FontLibrary::FontFile(false);
      FontLibrary::FontFile(true);
    } catch (const FontError& e) {
      GTEST_SKIP() << e.what();
    }
  }
  void TearDown() override { FontLibrary::CloseAll(); }
};

// Kerning pairs, a ligature candidate, descenders and a negative left bearing, accents above
// the ascender, digits and punctuation of the HUD, a line of spaces, a glyph the font lacks.
TEST_F(TextRasterTest, ALineLooksAsItAlwaysHas) {
  const std::vector<std::string> texts = {
      "AVATAR Wave To Ty",       "office flow fi",      "jumpy quay", "ÅÉÎ Ñ",
      "01:23.45  87 km/h",       "+150 XP FOR PARKING", "      ",     "a\u200B\U0001F697b",
      "PARKING LOT  -  LEVEL 12"};
  const struct {
    int size;
    bool bold;
    size_t text;
    int width, height;
    uint64_t fingerprint;
  } cases[] = {
      {12, false, 0, 120, 14, 0x05bcc15ba03bbc81ull},
      {12, false, 1, 71, 14, 0xfbfb9a5292a124abull},
      {12, false, 2, 73, 14, 0x8e673ebda2394d68ull},
      {12, false, 3, 33, 14, 0xd8ab25bba324ea4eull},
      {12, false, 4, 115, 14, 0x74b67e37cbc3c53full},
      {12, false, 5, 138, 14, 0xc44c6b8e4827e6baull},
      {12, false, 6, 24, 14, 0x919854c0a4fbbb43ull},
      {12, false, 7, 22, 14, 0x7adc3909d88921c4ull},
      {12, false, 8, 158, 14, 0xfb734a0f35995b24ull},
      {24, false, 0, 247, 28, 0x5157bebda104d0bdull},
      {24, false, 1, 147, 28, 0x7bcc8fcb4c6bea44ull},
      {24, false, 2, 142, 28, 0xf67f9c481e72389cull},
      {24, false, 3, 64, 28, 0xc1a3f92497d988c3ull},
      {24, false, 4, 220, 28, 0xa28b8dae36c425afull},
      {24, false, 5, 276, 28, 0xd731d64b18f545aeull},
      {24, false, 6, 48, 28, 0x1e912d1cc5800283ull},
      {24, false, 7, 44, 28, 0x7ac357c96791771bull},
      {24, false, 8, 313, 28, 0x3468af8518e57216ull},
      {24, true, 0, 272, 28, 0xc93dbbc7b6074fb4ull},
      {24, true, 1, 164, 28, 0x8aab445fa0732762ull},
      {24, true, 2, 158, 28, 0x947c385303f79bfcull},
      {24, true, 3, 72, 28, 0xc140ba957e28efa7ull},
      {24, true, 4, 246, 28, 0xcd1dde95d9a0df8bull},
      {24, true, 5, 309, 28, 0xef2487fca09edf6eull},
      {24, true, 6, 48, 28, 0x1e912d1cc5800283ull},
      {24, true, 7, 47, 28, 0xc3c02ea52e7a3c76ull},
      {24, true, 8, 347, 28, 0x788f4933f9d66a56ull},
      {31, true, 0, 353, 37, 0xc74cb87b427ba94dull},
      {31, true, 1, 217, 37, 0xa997069c57f0e4efull},
      {31, true, 2, 205, 37, 0x01ad495d18775146ull},
      {31, true, 3, 94, 37, 0xa4a2967ac5e3be7eull},
      {31, true, 4, 319, 37, 0x80aba6fc519d8c46ull},
      {31, true, 5, 401, 37, 0x662112e4dcb0d82full},
      {31, true, 6, 66, 37, 0x4dc27389e03d685bull},
      {31, true, 7, 62, 37, 0x9a3a939d3a37ecf4ull},
      {31, true, 8, 454, 37, 0xb9e08e08a86ba274ull},
      {40, false, 0, 409, 47, 0x933e47e9c0a5a931ull},
      {40, false, 1, 243, 47, 0x003751b7e424fe8aull},
      {40, false, 2, 237, 47, 0x3f99345862a4223aull},
      {40, false, 3, 107, 47, 0xd73ec2b0e49d5fdfull},
      {40, false, 4, 365, 47, 0x576ec31f430a8964ull},
      {40, false, 5, 459, 47, 0x68f878904bc4f19aull},
      {40, false, 6, 78, 47, 0x961decbad82862bbull},
      {40, false, 7, 74, 47, 0xee795ca05d599db9ull},
      {40, false, 8, 518, 47, 0xf26c4961ac29b9cfull},
  };
  for (const auto& c : cases) {
    TextRaster raster;
    TextStyle style;
    style.fontSize = c.size;
    style.bold = c.bold;
    style.alignment = TextAnchor::UpperLeft;
    const std::string& text = texts[c.text];
    const Image* image = raster.Render(text, style);
    ASSERT_NE(image, nullptr) << text;
    EXPECT_EQ(image->width, c.width)
        << '"' << text << "\" at " << c.size << (c.bold ? " px bold" : " px");
    EXPECT_EQ(image->height, c.height)
        << '"' << text << "\" at " << c.size << (c.bold ? " px bold" : " px");
    EXPECT_EQ(Fingerprint(*image), c.fingerprint)
        << '"' << text << "\" at " << c.size << (c.bold ? " px bold" : " px");
  }
}

// The line metrics come from the face: ascender, height and line gap as SDL2_ttf gave them.
TEST_F(TextRasterTest, LineMetricsAreAsTheyWere) {
  const struct {
    int size;
    bool bold;
    int ascent, height, lineSkip;
  } cases[] = {
      {8, false, 8, 10, 10},   {8, true, 8, 10, 10},       {12, false, 12, 14, 14},
      {12, true, 12, 14, 14},  {20, false, 19, 24, 24},    {20, true, 19, 24, 24},
      {24, false, 23, 28, 28}, {24, true, 23, 28, 28},     {28, false, 26, 33, 33},
      {28, true, 26, 33, 33},  {31, false, 29, 37, 37},    {31, true, 29, 37, 37},
      {40, false, 38, 47, 47}, {40, true, 38, 47, 47},     {64, false, 60, 75, 75},
      {64, true, 60, 75, 75},  {100, false, 93, 117, 117}, {100, true, 93, 117, 117},
  };
  for (const auto& c : cases) {
    GlyphCache& cache = GlyphCache::Get(c.size, c.bold);
    EXPECT_EQ(cache.ascent(), c.ascent) << c.size << (c.bold ? " px bold" : " px");
    EXPECT_EQ(cache.height(), c.height) << c.size << (c.bold ? " px bold" : " px");
    EXPECT_EQ(cache.lineSkip(), c.lineSkip) << c.size << (c.bold ? " px bold" : " px");
  }
}

// Several lines, centred, spaced and wrapped: each line is placed as it always was.
TEST_F(TextRasterTest, LinesAreAlignedAndSpacedAsBefore) {
  const struct {
    const char* text;
    TextAnchor alignment;
    float lineSpacing;
    float wrapWidth;
    int width, height;
    uint64_t fingerprint;
  } cases[] = {
      {"GO TO GATE\nBARRIER", TextAnchor::MiddleCenter, 1, 0, 127, 48, 0x29133606cdc81675ull},
      {"Wait\n\nthere", TextAnchor::LowerRight, 1.4f, 0, 53, 92, 0xffefa8903741cbaeull},
      {"WAIT 3 SECONDS TO REFILL", TextAnchor::UpperLeft, 0.8f, 120, 103, 62,
       0x9d69b1c2b7bf65f9ull},
  };
  for (const auto& c : cases) {
    TextStyle style;
    style.fontSize = 20;
    style.alignment = c.alignment;
    style.lineSpacing = c.lineSpacing;
    style.wrapWidth = c.wrapWidth;
    TextRaster raster;
    const Image* image = raster.Render(c.text, style);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, c.width) << c.text;
    EXPECT_EQ(image->height, c.height) << c.text;
    EXPECT_EQ(Fingerprint(*image), c.fingerprint) << c.text;
  }
}

// The timer and the speedometer change every frame: once their digits have been seen, the
// same picture and the same pixel storage are refilled rather than made anew.
TEST_F(TextRasterTest, AChangingNumberRefillsThePictureInPlace) {
  TextRaster raster;
  TextStyle style;
  style.fontSize = 28;
  const Image* first = raster.Render("00:00.00", style);
  ASSERT_NE(first, nullptr);
  const uint8_t* pixels = first->rgba.data();
  const uint64_t uid = first->uid;
  uint64_t version = first->version;
  for (const char* t : {"01:23.45", "59:58.76", "09:10.11", "1:02.3"}) {
    const Image* image = raster.Render(t, style);
    ASSERT_EQ(image, first) << t;
    EXPECT_EQ(image->uid, uid) << t;
    EXPECT_EQ(image->rgba.data(), pixels) << t;
    EXPECT_GT(image->version, version) << t;
    version = image->version;
  }
  EXPECT_EQ(raster.renderCount(), 5);
  // A shorter text leaves no trace of the longer one before it.
  const Image* image = raster.Render("7", style);
  TextRaster fresh;
  const Image* want = fresh.Render("7", style);
  ASSERT_NE(want, nullptr);
  EXPECT_EQ(FirstDifference(Of(*image), Of(*want)), "");
}

// Headless runs ask for the layout only: sizes and the caret as a full render gives them, no
// pixels painted, and the first call that asks for pixels paints exactly the full picture.
TEST_F(TextRasterTest, ALayoutOnlyRenderPaintsNothingUntilPixelsAreAskedFor) {
  TextStyle style;
  style.fontSize = 22;
  style.wrapWidth = 90;
  style.alignment = TextAnchor::UpperRight;
  for (const char* text : {"00:12:34", "TURN LEFT AT THE JUNCTION", "a\nb c"}) {
    TextRaster eager;
    const Image* want = eager.Render(text, style);
    ASSERT_NE(want, nullptr);
    TextRaster lazy;
    lazy.Render("something else", style, false);
    const Image* laidOut = lazy.Render(text, style, false);
    ASSERT_NE(laidOut, nullptr) << text;
    EXPECT_EQ(lazy.size(), eager.size()) << text;
    EXPECT_EQ(lazy.lastLineEnd(), eager.lastLineEnd()) << text;
    EXPECT_EQ(lazy.renderCount(), 0) << text;
    const Image* painted = lazy.Render(text, style, true);
    EXPECT_EQ(painted, laidOut) << text;
    EXPECT_EQ(FirstDifference(Of(*painted), Of(*want)), "") << text;
    EXPECT_EQ(lazy.renderCount(), 1) << text;
    lazy.Render(text, style, true);
    EXPECT_EQ(lazy.renderCount(), 1) << text;  // painted once
  }
}

}  // namespace
}  // namespace pl::ui
