// The font cache winds itself down: Shutdown closes the fonts and stops SDL_ttf when the cache
// started it, leaves SDL_ttf running for anyone who started it first, and text drawn after a
// shutdown opens everything again.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextRaster.h"

namespace pl {
namespace {

// Renders a fresh text (a new raster each time, so nothing is reused) and says whether a
// picture came out; skips the test on a machine without fonts.
bool RenderSomething() {
  ui::TextRaster raster;
  ui::TextStyle style;
  style.fontSize = 31;
  const Image* image = raster.Render("Parkline", style);
  return image && image->width > 0 && image->height > 0;
}

class FontShutdown : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::FontLibrary::Shutdown();
    try {
      ui::FontLibrary::FontFile(false);
    } catch (const ui::FontError& e) {
      GTEST_SKIP() << e.what();
    }
  }
  void TearDown() override { ui::FontLibrary::Shutdown(); }
};

TEST_F(FontShutdown, ClosesTheFontsAndStopsTheLibraryItStarted) {
  ASSERT_EQ(TTF_WasInit(), 0);
  ASSERT_TRUE(RenderSomething());
  EXPECT_GE(ui::FontLibrary::OpenCount(), 1);
  EXPECT_NE(TTF_WasInit(), 0);

  ui::FontLibrary::Shutdown();
  EXPECT_EQ(ui::FontLibrary::OpenCount(), 0);
  EXPECT_EQ(TTF_WasInit(), 0);
  ui::FontLibrary::Shutdown();  // twice is harmless

  // Text after a teardown (a second window, the next test) starts over.
  EXPECT_TRUE(RenderSomething());
  EXPECT_GE(ui::FontLibrary::OpenCount(), 1);
  EXPECT_NE(TTF_WasInit(), 0);
}

TEST_F(FontShutdown, LeavesSdlTtfRunningForWhoeverStartedItFirst) {
  ASSERT_EQ(TTF_Init(), 0);
  ASSERT_TRUE(RenderSomething());
  ui::FontLibrary::Shutdown();
  EXPECT_EQ(ui::FontLibrary::OpenCount(), 0);
  EXPECT_NE(TTF_WasInit(), 0);
  TTF_Quit();
}

}  // namespace
}  // namespace pl
