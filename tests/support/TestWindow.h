// A small hidden GL window for the tests that need a real one: SDL's offscreen driver, or X11
// under a display (Xvfb). The test run asks SDL for its dummy driver, which has no GL, so that
// is shut first.
#pragma once

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/Window.h"

namespace pl::test {

// A 640x360 window without vsync, or nullptr with the reason in `why`.
inline std::unique_ptr<Window> MakeTestWindow(std::string& why) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  for (const char* driver : {"offscreen", "x11"}) {
    if (std::string(driver) == "x11" && !std::getenv("DISPLAY")) continue;
    WindowSettings ws;
    ws.width = 640;
    ws.height = 360;
    ws.hidden = true;
    ws.vsync = false;
    ws.videoDriver = driver;
    if (auto window = Window::Create(ws, &why)) return window;
  }
  return nullptr;
}

}  // namespace pl::test
