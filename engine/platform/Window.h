// The game's window: SDL2 with a GLES 3.0 context (Mesa under Xvfb, or EGL with the offscreen
// video driver), resizable, landscape 1280x720 by default, high-DPI aware, vsync, fullscreen on
// F11 or Alt+Enter. The app creates one, pumps its events at the input phase of each frame
// (they feed Input) and swaps after rendering. Headless runs create none.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/SdlInput.h"

struct SDL_Window;

namespace pl {

struct WindowSettings {
  std::string title = "Parkline";
  int width = 1280;  // window points
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;      // no window on screen (tests, benchmarks)
  std::string videoDriver;  // "" SDL's choice; "offscreen" needs no display; "x11"
};

class Window {
 public:
  // A window with a current GLES 3.0 context; nullptr, with the reason in `error`, when there
  // is no display or no GLES 3 driver.
  static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles every pending event: quit, resizes, the fullscreen keys, and keyboard, mouse,
  // touch and gamepad input into Input (call Input::BeginFrame first).
  void PumpEvents();
  bool quitRequested() const { return _quit; }
  void RequestQuit() { _quit = true; }

  void SwapBuffers();
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!_fullscreen); }
  bool fullscreen() const { return _fullscreen; }
  void SetVsync(bool on);

  // Drawing size in pixels (window size times the display's high-DPI factor).
  int drawableWidth() const { return _drawableWidth; }
  int drawableHeight() const { return _drawableHeight; }
  // Window size in points, the unit of mouse and touch positions.
  int width() const { return _width; }
  int height() const { return _height; }
  // The refresh rate of the display the window is on, in Hz; 0 when the driver does not say.
  int refreshRate() const;
  // The video driver SDL chose ("x11", "wayland", "offscreen").
  std::string videoDriver() const;

 private:
  struct Token {};

 public:
  explicit Window(Token) {}

 private:
  void RefreshSize();

  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  bool _quit = false;
  bool _fullscreen = false;
  bool _controllers = false;  // this window opened SDL's game-controller subsystem
  int _width = 0, _height = 0, _drawableWidth = 0, _drawableHeight = 0;
  SdlInput _input;
};

}  // namespace pl
