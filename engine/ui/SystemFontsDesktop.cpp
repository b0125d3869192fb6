/*
 * Asks fontconfig for a font file in two tries: one exact family first, then whatever it offers
 * for the generic one. The first lookup starts the library, which stays up for later ones until
 * Release.
 */
#include <fontconfig/fontconfig.h>

#include <cstdio>

#include "engine/ui/SystemFonts.h"

namespace pl::ui::SystemFonts {
namespace {

bool g_startedFc = false;  // FcInit was ours, so FcFini is too

bool Readable(const std::string& path) {
  // An empty path fails to open too, so a lookup without a result ends up as unreadable.
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

// The file fontconfig picks for `family`; with `exactFamily` only when the match really is
// that family (fontconfig always answers with something).
std::string Match(const char* family, bool bold, bool exactFamily) {
  if (!g_startedFc) {
    if (!FcInit()) return "";
    g_startedFc = true;
  }
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  // Both substitutions have to run before FcFontMatch: they apply the configuration's rules and
  // fill in properties the pattern leaves unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  if (match) {
    FcChar8* path = nullptr;
    FcChar8* matchedFamily = nullptr;
    bool familyOk = !exactFamily;
    if (exactFamily && FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
      familyOk = std::string(reinterpret_cast<char*>(matchedFamily)) == family;
    // The string belongs to the match, so it is copied into file before the pattern is destroyed.
    if (familyOk && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
      file = reinterpret_cast<char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return Readable(file) ? file : "";
}

}  // namespace

std::string Find(bool bold, std::string& why) {
  std::string file = Match("DejaVu Sans", bold, true);
  // A generic name normally resolves to a family with another name, which an exact comparison
  // would reject.
  if (file.empty()) file = Match("sans-serif", bold, false);
  if (file.empty()) {
    why =
        std::string("fontconfig found no readable font for \"DejaVu Sans\" nor \"sans-serif\" (") +
        (bold ? "bold" : "regular") + "); install fonts-dejavu-core";
  }
  return file;
}

void Release() {
  if (g_startedFc) FcFini();
  g_startedFc = false;
}

}  // namespace pl::ui::SystemFonts
