/*
 * Builds the path of the bundled regular or bold face and returns it once a test open succeeds.
 */
#include <cstdio>

#include "engine/platform/WebPage.h"
#include "engine/ui/SystemFonts.h"

namespace pl::ui::SystemFonts {

std::string Find(bool bold, std::string& why) {
  const std::string file = std::string(platform::WebPage::kFontFolder) +
                           (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
  if (FILE* f = std::fopen(file.c_str(), "rb")) {
    std::fclose(f);
    return file;
  }
  why = "the page has no " + file + " (the web build bundles it from fonts-dejavu-core)";
  return "";
}

// Find keeps nothing open between calls.
void Release() {}

}  // namespace pl::ui::SystemFonts
