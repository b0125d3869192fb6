#include "engine/ui/FontLibrary.h"

#include "engine/ui/GlyphCache.h"

#include <optional>
#include <set>
#include <utility>

#include "engine/log/Log.h"
#include "engine/ui/SystemFonts.h"

namespace pl::ui {
namespace {

struct FontState {
  std::string overrideFile[2];
  std::optional<std::string> resolved[2];
  std::string failure[2];  // why the lookup found nothing; asked once
  std::set<std::string, std::less<>> reported;

  // At program exit the lookup would keep what it read of the system's font configuration (a
  // leak report in every sanitised run that drew text). Nothing here logs: the log may
  // already be gone.
  ~FontState() { SystemFonts::Release(); }
};

FontState& Fonts() {
  static FontState state;
  return state;
}

}  // namespace

const std::string& FontLibrary::FontFile(bool bold) {
  FontState& s = Fonts();
  const int i = bold ? 1 : 0;
  if (!s.overrideFile[i].empty()) return s.overrideFile[i];
  if (!s.failure[i].empty()) throw FontError(s.failure[i]);
  if (!s.resolved[i]) {
    std::string why;
    std::string file = SystemFonts::Find(bold, why);
    if (file.empty()) {
      s.failure[i] = "no font for UI text: " + why;
      throw FontError(s.failure[i]);
    }
    s.resolved[i] = file;
  }
  return *s.resolved[i];
}

void FontLibrary::SetFontFiles(std::string regular, std::string bold) {
  CloseAll();
  FontState& s = Fonts();
  s.overrideFile[0] = std::move(regular);
  s.overrideFile[1] = std::move(bold);
  s.resolved[0].reset();
  s.resolved[1].reset();
  s.failure[0].clear();
  s.failure[1].clear();
  s.reported.clear();
}

void FontLibrary::ReportFailure(std::string_view objectPath, const FontError& error) {
  if (!Fonts().reported.emplace(error.what()).second) return;
  Log::Error("{}: {}", objectPath, error.what());
}

void FontLibrary::CloseAll() {
  GlyphCache::CloseAll();
}

void FontLibrary::Shutdown() {
  GlyphCache::CloseAll();
  // The files found are kept, so the lookup is only needed again if they are reset.
  SystemFonts::Release();
}

int FontLibrary::OpenCount() {
  return GlyphCache::OpenCount();
}

}  // namespace pl::ui
