/*
 * Hands an address to SDL and returns SDL's message on failure.
 */
#include "engine/platform/Browser.h"

#include <SDL.h>

namespace pl::platform {

std::string OpenInBrowser(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) return SDL_GetError();
  return "";
}

}  // namespace pl::platform
