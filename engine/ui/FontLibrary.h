// The fonts text is rasterised with: a system font found through fontconfig ("DejaVu Sans",
// then any "sans-serif"), regular and bold, opened with SDL2_ttf once per pixel size. Only
// TextRaster calls it. Without a usable font it throws FontError naming what was searched.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

struct _TTF_Font;

namespace pl::ui {

class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FontLibrary {
 public:
  // The font file of the regular or bold face.
  static const std::string& FontFile(bool bold);
  // An open font of `pixelSize` (reference pixels per em), cached.
  static _TTF_Font* Get(int pixelSize, bool bold);
  // Uses these files instead of asking fontconfig ("" asks again); closes the open fonts.
  static void SetFontFiles(std::string regular, std::string bold);
  // Closes every open font (program end, tests).
  static void CloseAll();
  // Logs a font failure met while drawing `objectPath`, once per distinct failure, so a
  // machine without fonts gets one clear line instead of one per text.
  static void ReportFailure(std::string_view objectPath, const FontError& error);
};

}  // namespace pl::ui
