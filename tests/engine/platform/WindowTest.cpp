// The window's own keys and sizes: F11 and Alt+Enter switch fullscreen (and never reach the
// game as keys), and on a high-DPI screen the drawable's pixels, the canvas and the pointer's
// points stay one picture: a button is hit where it is drawn.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/input/Input.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/Window.h"
#include "engine/render/UiBatch.h"

namespace pl {
namespace {

class WindowKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test run asks SDL for its dummy driver, which has no GL.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::string why;
    for (const char* driver : {"offscreen", "x11"}) {
      if (std::string(driver) == "x11" && !std::getenv("DISPLAY")) continue;
      WindowSettings ws;
      ws.width = 640;
      ws.height = 360;
      ws.hidden = true;
      ws.vsync = false;
      ws.videoDriver = driver;
      window = Window::Create(ws, &why);
      if (window) break;
    }
    if (!window) GTEST_SKIP() << "no window can be made here: " << why;
    Input::Reset();
  }
  void TearDown() override {
    window.reset();
    Input::Reset();
  }

  void Press(SDL_Scancode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      if (repeat && type == SDL_KEYUP) continue;
      SDL_Event e{};
      e.type = type;
      e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.repeat = repeat;
      e.key.keysym.scancode = key;
      e.key.keysym.sym = SDL_GetKeyFromScancode(key);
      e.key.keysym.mod = mod;
      SDL_PushEvent(&e);
    }
  }
  // One frame's input: the pending events and what the game saw of Return.
  bool FrameSawReturn() {
    Input::BeginFrame();
    window->PumpEvents();
    return Input::GetKeyDown(Key::Return);
  }
  bool SdlFullscreen() const {
    return (SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
  }

  std::unique_ptr<Window> window;
};

TEST_F(WindowKeys, F11AndAltEnterToggleFullscreenAndAreNotGameKeys) {
  ASSERT_FALSE(window->fullscreen());
  Press(SDL_SCANCODE_F11);
  FrameSawReturn();
  EXPECT_TRUE(window->fullscreen());
  EXPECT_TRUE(SdlFullscreen());

  // A held F11 repeats: that is still one switch.
  Press(SDL_SCANCODE_F11, KMOD_NONE, true);
  FrameSawReturn();
  EXPECT_TRUE(window->fullscreen());

  Press(SDL_SCANCODE_RETURN, KMOD_LALT);
  EXPECT_FALSE(FrameSawReturn());
  EXPECT_FALSE(window->fullscreen());
  EXPECT_FALSE(SdlFullscreen());

  // Return on its own is the game's.
  Press(SDL_SCANCODE_RETURN);
  EXPECT_TRUE(FrameSawReturn());
  EXPECT_FALSE(window->fullscreen());
}

// A high-DPI screen: the window is measured in points (mouse and touch), the drawable in
// pixels (the renderer and the UI). A button drawn somewhere must be hit by a click there.
TEST(HighDpi, APointerLandsOnTheCanvasPixelDrawnUnderIt) {
  struct Case {
    const char* name;
    int points[2];
    float factor;  // drawable pixels per point
  };
  const Case cases[] = {
      {"16:9, 2x", {1280, 720}, 2},
      {"wider than 16:9, 2x (bars)", {1600, 720}, 2},
      {"narrower, 1.5x (edges cut)", {1000, 750}, 1.5f},
      {"no scaling", {1280, 720}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int drawW = static_cast<int>(c.points[0] * c.factor);
    const int drawH = static_cast<int>(c.points[1] * c.factor);
    // A 100x50 button centred at canvas (1000, 600), drawn into the drawable.
    UiDrawList list;
    UiQuad button;
    button.position = {1000, 600};
    button.size = {100, 50};
    list.Add(button);
    UiBatch batch;
    batch.Build(list, drawW, drawH);
    ASSERT_EQ(batch.quadCount(), 1u);
    const Vec2 topLeft = batch.vertices[0].position, bottomRight = batch.vertices[2].position;
    // The canvas fills the drawable's height, in drawable pixels.
    EXPECT_NEAR(bottomRight.y - topLeft.y, 50 * c.points[1] * c.factor / 720, 1e-3f);

    // A click on the drawn button's centre, in points.
    Input::Reset();
    SdlInput input;
    input.SetWindowSize(c.points[0], c.points[1]);
    const Vec2 centre = (topLeft + bottomRight) * 0.5f / c.factor;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(std::lround(centre.x));
    e.button.y = static_cast<int>(std::lround(centre.y));
    input.Handle(e);
    const Pointer* mouse = Input::FindPointer(0);
    ASSERT_NE(mouse, nullptr);
    const Vec2 canvas = mouse->position;
    EXPECT_NEAR(canvas.x, 1000, 1.0f);
    EXPECT_NEAR(canvas.y, 600, 1.0f);
    Input::Reset();
  }
}

}  // namespace
}  // namespace pl
