// Turns SDL's input events into Input calls: keys (arrows or WASD drive, Space brakes, Escape
// is back), the left mouse button as the touch with pointer id 0, real touches as pointers 1 to
// 10, and game controllers (right trigger gas, left trigger brake, left stick steers, B back,
// D-pad as arrows, Start as Return; every button also as a PadButton, which the input bindings
// turn into actions: by default A is the handbrake). Positions become reference-canvas pixels with
// the UI's canvas rule. Owned by Window; tests feed it SDL events directly.
#pragma once

#include <cstdint>

#include "engine/input/Key.h"
#include "engine/input/PadButton.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace pl {

class SdlInput {
 public:
  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // The window's size in points, for mapping positions onto the canvas.
  void SetWindowSize(int width, int height);
  // Feeds one event into Input; false when it is not an input event.
  bool Handle(const SDL_Event& e);
  // Closes the game controllers it opened (before SDL's subsystem shuts down).
  void CloseControllers();
  // Lets go of every key, button and finger held (the window lost focus: no key-up will come).
  void ReleaseAll();

  static constexpr float kStickDeadZone = 0.15f;  // of the stick's travel

 private:
  void PressKey(Key key, bool down);
  void PressPad(PadButton button, bool down);
  void ReleasePads();
  int FingerSlot(int64_t touch, int64_t finger, bool claim);

  static constexpr int kFingers = 10;
  static constexpr int kControllers = 4;
  struct Finger {
    bool used = false;
    int64_t touch = 0, finger = 0;
  };
  Finger _fingers[kFingers];
  SDL_GameController* _controllers[kControllers] = {};
  bool _keysDown[kKeyCount] = {};
  bool _padsDown[kPadButtonCount] = {};
  bool _mouseDown = false;
  float _width = 1280, _height = 720;
};

}  // namespace pl
