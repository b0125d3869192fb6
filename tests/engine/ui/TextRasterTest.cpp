#include "engine/ui/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/FontLibrary.h"

namespace pl::ui {
namespace {

// Coverage of SDL2_ttf's own rendering of one line: what text looked like before glyphs were
// cached, and what it must still look like.
struct Coverage {
  int width = 0, height = 0;
  std::vector<uint8_t> alpha;
};

Coverage ReferenceLine(const std::string& text, int pixelSize, bool bold) {
  Coverage c;
  TTF_Font* font = FontLibrary::Get(pixelSize, bold);
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return c;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  c.width = rgba->w;
  c.height = rgba->h;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) c.alpha.push_back(row[x * 4 + 3]);
  }
  SDL_FreeSurface(rgba);
  return c;
}

Coverage Of(const Image& image) {
  Coverage c{image.width, image.height, {}};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) c.alpha.push_back(image.Pixel(x, y)[3]);
  return c;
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
TEST_F(TextRasterTest, ALineLooksAsSdlTtfDrawsIt) {
  const std::vector<std::string> texts = {
      "AVATAR Wave To Ty",       "office flow fi",      "jumpy quay", "ÅÉÎ Ñ",
      "01:23.45  87 km/h",       "+150 XP FOR PARKING", "      ",     "a\u200B\U0001F697b",
      "PARKING LOT  -  LEVEL 12"};
  const struct {
    int size;
    bool bold;
  } styles[] = {{12, false}, {24, false}, {24, true}, {31, true}, {40, false}};
  for (const auto& st : styles) {
    for (const std::string& text : texts) {
      TextRaster raster;
      TextStyle style;
      style.fontSize = st.size;
      style.bold = st.bold;
      style.alignment = TextAnchor::UpperLeft;
      const Image* image = raster.Render(text, style);
      ASSERT_NE(image, nullptr) << text;
      Coverage want = ReferenceLine(text, st.size, st.bold);
      if (want.width == 0) {
        // Nothing to draw: the picture is one blank pixel wide.
        want.width = 1;
        want.height = image->height;
        want.alpha.assign(static_cast<size_t>(image->height), 0);
      }
      // A descender below the font's height is cut at the picture's edge, as it always was.
      if (want.height > image->height) {
        want.height = image->height;
        want.alpha.resize(static_cast<size_t>(want.width) * want.height);
      }
      EXPECT_EQ(FirstDifference(Of(*image), want), "")
          << '"' << text << "\" at " << st.size << (st.bold ? " px bold" : " px");
    }
  }
}

// Several lines, centred, spaced and wrapped: each line is SDL2_ttf's, placed as before.
TEST_F(TextRasterTest, LinesAreAlignedAndSpacedAsBefore) {
  const struct {
    const char* text;
    TextAnchor alignment;
    float lineSpacing;
    float wrapWidth;
    std::vector<std::string> lines;
  } cases[] = {
      {"GO TO GATE\nBARRIER", TextAnchor::MiddleCenter, 1, 0, {"GO TO GATE", "BARRIER"}},
      {"Wait\n\nthere", TextAnchor::LowerRight, 1.4f, 0, {"Wait", "", "there"}},
      {"WAIT 3 SECONDS TO REFILL",
       TextAnchor::UpperLeft,
       0.8f,
       120,
       {"WAIT 3", "SECONDS", "TO REFILL"}},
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

    TTF_Font* font = FontLibrary::Get(20, false);
    const int step =
        std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(font) * c.lineSpacing)));
    std::vector<Coverage> lines;
    int w = 1;
    for (const std::string& l : c.lines) {
      lines.push_back(ReferenceLine(l, 20, false));
      w = std::max(w, lines.back().width);
    }
    Coverage want;
    want.width = w;
    want.height = step * static_cast<int>(lines.size() - 1) + TTF_FontHeight(font);
    want.alpha.assign(static_cast<size_t>(want.width) * want.height, 0);
    const float align = AnchorFraction(c.alignment).x;
    for (size_t i = 0; i < lines.size(); ++i) {
      const Coverage& l = lines[i];
      const int x0 = static_cast<int>(std::lround((w - l.width) * align));
      const int y0 = static_cast<int>(i) * step;
      for (int y = 0; y < l.height; ++y)
        for (int x = 0; x < l.width; ++x) {
          if (y0 + y >= want.height) continue;
          uint8_t& dst = want.alpha[static_cast<size_t>(y0 + y) * w + x0 + x];
          dst = std::max(dst, l.alpha[static_cast<size_t>(y) * l.width + x]);
        }
    }
    EXPECT_EQ(FirstDifference(Of(*image), want), "") << c.text;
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
  EXPECT_EQ(FirstDifference(Of(*image), ReferenceLine("7", 28, false)), "");
}

}  // namespace
}  // namespace pl::ui
