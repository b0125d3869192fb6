// Where the UI faces come from on this platform: fontconfig on the desktop, the faces bundled
// with the page in the browser. Only FontLibrary calls it.
#pragma once

#include <string>

namespace pl::ui::SystemFonts {

// The readable file of the regular or bold UI face; "" with `why` saying what was searched.
std::string Find(bool bold, std::string& why);
// Lets go of what the lookup holds (fontconfig's configuration); Find starts it again.
void Release();

}  // namespace pl::ui::SystemFonts
