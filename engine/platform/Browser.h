// Opens an address in the system's web browser (SDL on the desktop). Application::OpenURL checks
// the address and the headless switch first; this folder is the only one that sees SDL.
#pragma once

#include <string>

namespace pl::platform {

// Returns "" once the browser was asked to open `url`, otherwise what went wrong.
std::string OpenInBrowser(const std::string& url);

}  // namespace pl::platform
