// The font cache opens each font file once per size and winds itself down: Shutdown closes the
// faces and FreeType, twice is harmless, and text drawn after a shutdown opens everything again.
#include <gtest/gtest.h>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextRaster.h"

namespace pl {
namespace {

// Renders a fresh text (a new raster each time, so nothing is reused) and says whether a
// picture came out.
bool RenderSomething(int size = 31, bool bold = false) {
  ui::TextRaster raster;
  ui::TextStyle style;
  style.fontSize = size;
  style.bold = bold;
  const Image* image = raster.Render("Parkline", style);
  return image && image->width > 0 && image->height > 0;
}

class FontShutdown : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::FontLibrary::Shutdown();
    try {
      ui::FontLibrary::FontFile(false);
      ui::FontLibrary::FontFile(true);
    } catch (const ui::FontError& e) {
      GTEST_SKIP() << e.what();
    }
  }
  void TearDown() override { ui::FontLibrary::Shutdown(); }
};

TEST_F(FontShutdown, OpensEachFaceOncePerSize) {
  ASSERT_EQ(ui::FontLibrary::OpenCount(), 0);
  ASSERT_TRUE(RenderSomething(31));
  EXPECT_EQ(ui::FontLibrary::OpenCount(), 1);
  ASSERT_TRUE(RenderSomething(31));  // the same face, already open
  EXPECT_EQ(ui::FontLibrary::OpenCount(), 1);
  ASSERT_TRUE(RenderSomething(31, true));
  ASSERT_TRUE(RenderSomething(20));
  EXPECT_EQ(ui::FontLibrary::OpenCount(), 3);
}

TEST_F(FontShutdown, ClosesTheFacesAndStartsOverAfterwards) {
  ASSERT_TRUE(RenderSomething());
  EXPECT_GE(ui::FontLibrary::OpenCount(), 1);

  ui::FontLibrary::Shutdown();
  EXPECT_EQ(ui::FontLibrary::OpenCount(), 0);
  ui::FontLibrary::Shutdown();  // twice is harmless

  // Text after a teardown (a second window, the next test) starts over.
  EXPECT_TRUE(RenderSomething());
  EXPECT_GE(ui::FontLibrary::OpenCount(), 1);
}

}  // namespace
}  // namespace pl
