#include "engine/ui/FontLibrary.h"

#include "engine/ui/GlyphCache.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "engine/log/Log.h"

namespace pl::ui {
namespace {

struct FontState {
  std::string overrideFile[2];
  std::optional<std::string> resolved[2];
  std::string failure[2];  // why fontconfig found nothing; asked once
  std::set<std::string, std::less<>> reported;
  std::map<std::pair<int, bool>, TTF_Font*> open;
  bool startedTtf = false;  // TTF_Init was ours, so TTF_Quit is too
  bool startedFc = false;   // likewise FcInit and FcFini

  // At program exit the map would go without closing its fonts, and fontconfig keeps what it
  // read of its configuration until FcFini (a leak report in every sanitised run that drew
  // text). Nothing here logs: the log may already be gone.
  ~FontState() { Close(); }

  void Close() {
    for (auto& [key, font] : open) TTF_CloseFont(font);
    open.clear();
    if (startedTtf && TTF_WasInit()) TTF_Quit();
    startedTtf = false;
    // The files found are kept, so fontconfig is only needed again if they are reset.
    if (startedFc) FcFini();
    startedFc = false;
  }
};

FontState& S() {
  static FontState state;
  return state;
}

bool Readable(const std::string& path) {
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

// The file fontconfig picks for `family`; with `exactFamily` only when the match really is
// that family (fontconfig always answers with something).
std::string Match(const char* family, bool bold, bool exactFamily) {
  if (!S().startedFc) {
    if (!FcInit()) return "";
    S().startedFc = true;
  }
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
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
    if (familyOk && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
      file = reinterpret_cast<char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return Readable(file) ? file : "";
}

}  // namespace

const std::string& FontLibrary::FontFile(bool bold) {
  FontState& s = S();
  const int i = bold ? 1 : 0;
  if (!s.overrideFile[i].empty()) return s.overrideFile[i];
  if (!s.failure[i].empty()) throw FontError(s.failure[i]);
  if (!s.resolved[i]) {
    std::string file = Match("DejaVu Sans", bold, true);
    if (file.empty()) file = Match("sans-serif", bold, false);
    if (file.empty()) {
      s.failure[i] = std::string(
                         "no font for UI text: fontconfig found no readable font for "
                         "\"DejaVu Sans\" nor \"sans-serif\" (") +
                     (bold ? "bold" : "regular") + "); install fonts-dejavu-core";
      throw FontError(s.failure[i]);
    }
    s.resolved[i] = file;
  }
  return *s.resolved[i];
}

TTF_Font* FontLibrary::Get(int pixelSize, bool bold) {
  FontState& s = S();
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = s.open.find(key); it != s.open.end()) return it->second;
  if (!TTF_WasInit()) {
    if (TTF_Init() != 0) throw FontError(std::string("SDL_ttf could not start: ") + TTF_GetError());
    s.startedTtf = true;
  }
  const std::string& file = FontFile(bold);
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
  if (!font) {
    throw FontError("cannot open font \"" + file + "\" at " + std::to_string(pixelSize) +
                    " px: " + TTF_GetError());
  }
  s.open.emplace(key, font);
  return font;
}

void FontLibrary::SetFontFiles(std::string regular, std::string bold) {
  CloseAll();
  FontState& s = S();
  s.overrideFile[0] = std::move(regular);
  s.overrideFile[1] = std::move(bold);
  s.resolved[0].reset();
  s.resolved[1].reset();
  s.failure[0].clear();
  s.failure[1].clear();
  s.reported.clear();
}

void FontLibrary::ReportFailure(std::string_view objectPath, const FontError& error) {
  if (!S().reported.emplace(error.what()).second) return;
  Log::Error("{}: {}", objectPath, error.what());
}

void FontLibrary::CloseAll() {
  GlyphCache::CloseAll();
  for (auto& [key, font] : S().open) TTF_CloseFont(font);
  S().open.clear();
}

void FontLibrary::Shutdown() {
  GlyphCache::CloseAll();
  S().Close();
}

int FontLibrary::OpenCount() {
  return static_cast<int>(S().open.size());
}

}  // namespace pl::ui
