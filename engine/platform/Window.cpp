#include "engine/platform/Window.h"

#include <SDL.h>

#if defined(__GLIBC__) && !defined(PARKLINE_SANITIZE)
#include <malloc.h>
#endif

#ifdef PARKLINE_SANITIZE
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

#include "engine/log/Log.h"
#include "engine/net/Application.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextInput.h"

namespace pl {
namespace {

void AskForGles3() {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

// Under the leak checker: Mesa unloads its driver when the context ends, before the leaks are
// reported, and the frames of an unloaded library have no name for tools/lsan.supp to match.
// Once a context exists, the driver's libraries are marked never to unload.
void KeepGlDriverLoaded() {
#ifdef PARKLINE_SANITIZE
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "_mesa.so") ||
                     std::strstr(name, "libglapi.so")))
          dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);  // a reference kept for good
        return 0;
      },
      nullptr);
#endif
}

// A software GL driver (Mesa's llvmpipe here) builds each frame's commands in memory it frees
// when the frame is drawn, megabytes of it in a busy scene. By default the C library hands the
// freed top of the heap back to the system and the next frame faults every page in again, on
// the thread that issues the draws. Keeping up to 256 MB of freed memory mapped, and serving
// blocks up to 32 MB from the heap rather than from fresh mappings, stops that churn.
void KeepFrameMemoryMapped() {
#if defined(__GLIBC__) && !defined(PARKLINE_SANITIZE)
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string* error) {
  auto fail = [error](std::string why) -> std::unique_ptr<Window> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (!settings.videoDriver.empty())
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, settings.videoDriver.c_str(), SDL_HINT_OVERRIDE);
  // Mouse and touch stay apart: SdlInput maps each itself.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("no video device: ") + SDL_GetError());
  auto w = std::make_unique<Window>(Token{});
  // Game controllers are optional; a failure here leaves keyboard, mouse and touch.
  w->_controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!w->_controllers) Log::Warning("Game controllers unavailable: {}", SDL_GetError());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  KeepFrameMemoryMapped();
  AskForGles3();
  w->_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
  if (w->_window) w->_context = SDL_GL_CreateContext(w->_window);
  if (!w->_context) {
    // Some X servers offer desktop GL only through GLX; EGL then gives the GLES context.
    const std::string first = SDL_GetError();
    if (w->_window) SDL_DestroyWindow(w->_window);
    w->_window = nullptr;
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    AskForGles3();
    w->_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (w->_window) w->_context = SDL_GL_CreateContext(w->_window);
    if (!w->_context) {
      std::string why = "no GLES 3.0 context: " + first + "; through EGL: " + SDL_GetError();
      if (w->_window) SDL_DestroyWindow(w->_window);
      w->_window = nullptr;
      return fail(why);  // the destructor below still shuts the subsystems
    }
  }
  SDL_GL_MakeCurrent(w->_window, w->_context);
  KeepGlDriverLoaded();
  w->_fullscreen = settings.fullscreen;
  w->SetVsync(settings.vsync);
  w->RefreshSize();
  SDL_GameControllerEventState(SDL_ENABLE);
  Log::Info("Window {}x{} (drawable {}x{}) on {}", w->_width, w->_height, w->_drawableWidth,
            w->_drawableHeight, w->videoDriver());
  return w;
}

Window::~Window() {
  // The fonts go with the window, before SDL is wound down; text drawn later reopens them.
  ui::FontLibrary::Shutdown();
  _input.CloseControllers();
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) SDL_DestroyWindow(_window);
  if (_controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Window::videoDriver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

void Window::RefreshSize() {
  SDL_GetWindowSize(_window, &_width, &_height);
  SDL_GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
  if (_drawableWidth <= 0 || _drawableHeight <= 0) {
    _drawableWidth = _width;
    _drawableHeight = _height;
  }
  _input.SetWindowSize(_width, _height);
}

void Window::PumpEvents() {
  // Typed text reaches an input field only while one is being edited.
  const bool wantText = ui::TextInput::Wanted();
  if (wantText != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (wantText) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_APP_WILLENTERBACKGROUND:
        _input.ReleaseAll();
        Application::NotifyFocusLost();
        break;
      case SDL_TEXTINPUT:
        if (wantText) ui::TextInput::Type(e.text.text);
        break;
      case SDL_QUIT:
        _quit = true;
        break;
      case SDL_WINDOWEVENT:
        // Moving to a screen of another pixel density changes the drawable, not the window.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED ||
            e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
          RefreshSize();
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                 e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          _input.ReleaseAll();
          // A run with no dialog open pauses, so time away from the game costs nothing.
          Application::NotifyFocusLost();
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
          _quit = true;
        break;
      case SDL_KEYDOWN: {
        const SDL_Keysym k = e.key.keysym;
        // Return ends an edit through Input; Backspace has no key of its own there.
        if (wantText && k.scancode == SDL_SCANCODE_BACKSPACE) ui::TextInput::Backspace();
        const bool alt = (k.mod & KMOD_ALT) != 0;
        if (!e.key.repeat &&
            (k.scancode == SDL_SCANCODE_F11 || (alt && k.scancode == SDL_SCANCODE_RETURN))) {
          ToggleFullscreen();
          break;
        }
        _input.Handle(e);
        break;
      }
      default:
        _input.Handle(e);
        break;
    }
  }
}

void Window::SwapBuffers() {
  SDL_GL_SwapWindow(_window);
}

void Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning("Fullscreen {} failed: {}", on ? "on" : "off", SDL_GetError());
    return;
  }
  _fullscreen = on;
  RefreshSize();
}

int Window::refreshRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(_window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void Window::SetVsync(bool on) {
  // Adaptive vsync first where the driver has it, then plain.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on)
    Log::Info("Vsync unavailable on this driver: {}", SDL_GetError());
}

}  // namespace pl
