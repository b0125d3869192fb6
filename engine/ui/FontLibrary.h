// The fonts text is rasterised with, regular and bold: on the desktop a system font found
// through fontconfig ("DejaVu Sans", then any "sans-serif"), in the browser the DejaVu faces
// bundled with the page (SystemFonts). GlyphCache opens each once per pixel size. Only
// TextRaster and GlyphCache call it. Without a usable font it throws FontError naming what was
// searched. The cache shuts itself down at program exit (and the window's teardown calls Shutdown),
// so no caller has to remember to close the fonts.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace pl::ui {

class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FontLibrary {
 public:
  // The font file of the regular or bold face.
  static const std::string& FontFile(bool bold);
  // Uses these files instead of asking fontconfig ("" asks again); closes the open fonts.
  static void SetFontFiles(std::string regular, std::string bold);
  // Closes every open font; the next Get opens them again (tests that swap font files).
  static void CloseAll();
  // Closes every open font and FreeType, and releases the system lookup (fontconfig).
  // Text drawn later starts them again, so it is safe to call at any teardown; it also runs
  // at program exit.
  static void Shutdown();
  // How many fonts are open (tests).
  static int OpenCount();
  // Logs a font failure met while drawing `objectPath`, once per distinct failure, so a
  // machine without fonts gets one clear line instead of one per text.
  static void ReportFailure(std::string_view objectPath, const FontError& error);
};

}  // namespace pl::ui
