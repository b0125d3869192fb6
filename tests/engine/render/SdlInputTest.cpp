// SDL events as the game sees them: keys by physical position, the mouse as pointer 0 in
// canvas pixels, fingers as their own pointers, a game controller's triggers, stick and B.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/SdlInput.h"

namespace pl {
namespace {

// Each helper fills a zeroed SDL_Event and passes it straight to Handle, so the tests need no
// window, device or event queue. Input keeps its state in statics that outlive a test, which is
// why it is reset both before and after: a key left held would otherwise leak into the next test.
class SdlInputFeed : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    input.SetWindowSize(640, 360);  // half the canvas
  }
  void TearDown() override { Input::Reset(); }

  void Key(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat;
    input.Handle(e);
  }
  // Motion and button data are different members of the SDL_Event union, so the coordinates must
  // go into the one that matches the type. The default `which` of 0 stands for a real mouse.
  void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.which = which;
    }
    input.Handle(e);
  }
  // SDL gives finger positions as fractions of the window from 0 to 1, not in pixels. The touch
  // device is the same throughout, so only the finger id tells touches apart.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    input.Handle(e);
  }
  void Axis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    input.Handle(e);
  }
  void Button(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    input.Handle(e);
  }

  SdlInput input;
};

TEST_F(SdlInputFeed, KeysDriveAndEscapeIsBack) {
  Input::BeginFrame();
  Key(SDL_SCANCODE_W, true);
  Key(SDL_SCANCODE_ESCAPE, true);
  EXPECT_TRUE(Input::GetKey(Key::W));
  EXPECT_EQ(Input::GetAxis(Axis::Throttle), 1);
  EXPECT_TRUE(Input::BackPressed());
  Input::BeginFrame();
  // The new frame has cleared the first press, so only this event could raise Back again; an
  // auto-repeat from a held key must not.
  Key(SDL_SCANCODE_ESCAPE, true, /*repeat=*/true);
  EXPECT_FALSE(Input::BackPressed());
  Key(SDL_SCANCODE_W, false);
  EXPECT_TRUE(Input::GetKeyUp(Key::W));
  Key(SDL_SCANCODE_F7, true);  // not a key the game reads: ignored
}

TEST_F(SdlInputFeed, TheMouseIsPointerZeroInCanvasPixels) {
  Input::BeginFrame();
  // The 640x360 window is half the 1280x720 canvas, so (100, 50) becomes (200, 100).
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
  const Pointer* p = Input::FindPointer(0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->position, Vec2(200, 100));
  EXPECT_TRUE(p->down);
  Input::BeginFrame();
  Mouse(SDL_MOUSEMOTION, 110, 50);
  EXPECT_EQ(Input::FindPointer(0)->position, Vec2(220, 100));
  // Touches that SDL also reports as mouse events are not counted twice.
  Mouse(SDL_MOUSEMOTION, 300, 300, SDL_TOUCH_MOUSEID);
  EXPECT_EQ(Input::FindPointer(0)->position, Vec2(220, 100));
  Mouse(SDL_MOUSEBUTTONUP, 110, 50);
  EXPECT_TRUE(Input::FindPointer(0)->up);
}

TEST_F(SdlInputFeed, FingersAreSeparatePointersAndTheirSlotsAreReused) {
  Input::BeginFrame();
  Finger(SDL_FINGERDOWN, 1001, 0.9f, 0.8f);  // gas pedal
  Finger(SDL_FINGERDOWN, 1002, 0.1f, 0.8f);  // steering
  EXPECT_EQ(Input::PointerCount(), 2);
  const Pointer* gas = Input::FindPointer(1);
  const Pointer* steer = Input::FindPointer(2);
  ASSERT_NE(gas, nullptr);
  ASSERT_NE(steer, nullptr);
  // Fractions scale by the canvas: 0.9 * 1280 = 1152 and 0.8 * 720 = 576. Finger pointers are
  // numbered from 1 because 0 is the mouse.
  EXPECT_NEAR(gas->position.x, 1152, 1e-3f);
  EXPECT_NEAR(gas->position.y, 576, 1e-3f);
  Input::BeginFrame();
  Finger(SDL_FINGERUP, 1001, 0.9f, 0.8f);
  Input::BeginFrame();
  Input::BeginFrame();
  Finger(SDL_FINGERDOWN, 1003, 0.5f, 0.5f);
  EXPECT_NE(Input::FindPointer(1), nullptr);  // the freed slot
  EXPECT_NE(Input::FindPointer(2), nullptr);  // still held
}

TEST_F(SdlInputFeed, AGamepadDrivesThroughTheAxesAndBIsBack) {
  Input::BeginFrame();
  Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384);
  // Sint16 reaches one step further down than up: -32768 / 32767 is about -1.00003, too far off
  // for EXPECT_FLOAT_EQ, so full left has to come out as -1.
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 1);
  EXPECT_NEAR(Input::GetAxis("Brake"), 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Steer"), -1);
  // The stick was at full left just before, so reading 0 shows that a small value recentres the
  // axis instead of leaving the old one standing.
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);  // inside the dead zone
  EXPECT_FLOAT_EQ(Input::GetAxis("Steer"), 0);
  Button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_TRUE(Input::BackPressed());
  // The right stick turns the orbit camera; SDL counts down as positive, the look axis up.
  Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  Axis(SDL_CONTROLLER_AXIS_RIGHTY, 32767);
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), 1);
  EXPECT_FLOAT_EQ(Input::GetAxis("LookY"), -1);
}

TEST_F(SdlInputFeed, LosingFocusLetsGoOfEverything) {
  Input::BeginFrame();
  Key(SDL_SCANCODE_UP, true);
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
  // No key-up, button-up or finger-up event is sent here. The pointers stay findable with `up`
  // set, so the game sees an ordinary release.
  input.ReleaseAll();
  EXPECT_FALSE(Input::GetKey(Key::Up));
  EXPECT_TRUE(Input::FindPointer(0)->up);
  EXPECT_TRUE(Input::FindPointer(1)->up);
}

}  // namespace
}  // namespace pl
