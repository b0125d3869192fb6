// The painted ground surfaces repeat over whole levels, so they must tile without a seam, carry
// visible detail and keep their mip-maps.
#include "engine/render/TextureLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/render/Painter.h"

namespace pl {
namespace {

int Luma(const Image& img, int x, int y) {
  const uint8_t* p = img.Pixel(x, y);
  return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
}

// Mean brightness step between neighbouring columns (or rows) inside the picture, and across
// its wrap (last column to first).
struct Steps {
  double inside = 0, wrap = 0;
};
Steps ColumnSteps(const Image& img) {
  Steps s;
  double sum = 0;
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 1; x < img.width; ++x, ++n) sum += std::abs(Luma(img, x, y) - Luma(img, x - 1, y));
  s.inside = sum / n;
  double wrap = 0;
  for (int y = 0; y < img.height; ++y)
    wrap += std::abs(Luma(img, 0, y) - Luma(img, img.width - 1, y));
  s.wrap = wrap / img.height;
  return s;
}
Steps RowSteps(const Image& img) {
  Steps s;
  double sum = 0;
  int n = 0;
  for (int y = 1; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x, ++n) sum += std::abs(Luma(img, x, y) - Luma(img, x, y - 1));
  s.inside = sum / n;
  double wrap = 0;
  for (int x = 0; x < img.width; ++x)
    wrap += std::abs(Luma(img, x, 0) - Luma(img, x, img.height - 1));
  s.wrap = wrap / img.width;
  return s;
}

TEST(TextureLibrary, GroundSurfacesTileSeamlesslyWithDetailAndMipmaps) {
  for (const char* name : {"grass", "asphalt", "concrete", "road", "roadLines"}) {
    SCOPED_TRACE(name);
    const ImagePtr img = TextureLibrary::Get(name);
    ASSERT_TRUE(img);
    EXPECT_TRUE(img->repeat);
    EXPECT_TRUE(img->mipmaps);
    const Steps along = RowSteps(*img);
    // Detail: neighbouring pixels differ (grain), not a flat fill.
    EXPECT_GT(along.inside, 1.0);
    // Seamless: the step across the wrap is no bigger than a typical step inside.
    EXPECT_LT(along.wrap, along.inside * 2 + 1.5);
    // Road pictures repeat along v only (their lines run along it); the others both ways.
    if (std::string_view(name).substr(0, 4) != "road") {
      const Steps across = ColumnSteps(*img);
      EXPECT_LT(across.wrap, across.inside * 2 + 1.5);
    }
  }
}

TEST(Painter, SpecklesAndStrokesWrapAcrossTheEdges) {
  for (int kind = 0; kind < 2; ++kind) {
    Image img(32, 32);
    Painter p(img);
    p.Fill(Color::White());
    if (kind == 0)
      p.Speckle(60, 1.5f, Color::Black(), 9);
    else
      p.Strokes(60, 8, 3, 1.2f, Color::Black(), 9);
    // Tiled twice over, the picture has no seam: edge pixels match what continues beyond.
    const Steps c = ColumnSteps(img), r = RowSteps(img);
    EXPECT_LT(c.wrap, c.inside * 2 + 1) << kind;
    EXPECT_LT(r.wrap, r.inside * 2 + 1) << kind;
    int dark = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) dark += Luma(img, x, y) < 128;
    EXPECT_GT(dark, 32) << kind;
  }
}

}  // namespace
}  // namespace pl
