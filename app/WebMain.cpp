// parkline in a web page: the same program as on the desktop, driven by the browser. The page
// turns its address into the command line (see tools/web/index.html), preloads the content and
// the font, and mounts the player's store before this runs. Setup happens here; then the
// browser calls one frame per animation frame (no frame loop of our own may block the page).
// When the run ends the page hears the exit code through Module.onGameExit.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "app/Options.h"
#include "app/Program.h"
#include "engine/platform/WebPage.h"
#include "engine/prefs/SqlitePreferencesStore.h"

namespace {

// Kept for the life of the page: the browser calls Step long after main has returned.
pl::app::Options g_options;
std::unique_ptr<pl::app::Program> g_program;

void End(int code) {
  emscripten_cancel_main_loop();
  pl::platform::WebPage::ReportExit(code);
}

void Step() {
  static bool first = true;
  try {
    if (g_program->Frame()) {
      if (first) pl::platform::WebPage::ReportFirstFrame();
      first = false;
      return;
    }
    // The program stays: destroying its window would shrink the canvas to nothing, and the
    // page keeps showing the last frame.
    End(g_program->Finish());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "parkline: %s\n", e.what());
    End(3);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (auto code = pl::app::ParseOptions(argc, argv, g_options)) {
    pl::platform::WebPage::ReportExit(*code);
    return *code;
  }
  // The page preloads the content here and mounts the player's store there.
  if (g_options.contentDir.empty()) g_options.contentDir = pl::platform::WebPage::kContentFolder;
  if (g_options.dataDir.empty()) g_options.dataDir = pl::platform::WebPage::kDataFolder;
  // Each saved value goes on to the browser's database, so progress survives a reload.
  pl::SqlitePreferencesStore::SetWrittenHook(&pl::platform::WebPage::SaveData);
  try {
    g_program = std::make_unique<pl::app::Program>(g_options);
    g_program->SetPacedByHost();
    if (auto code = g_program->Start()) {
      pl::platform::WebPage::ReportExit(*code);
      return *code;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "parkline: %s\n", e.what());
    pl::platform::WebPage::ReportExit(3);
    return 3;
  }
  // Every animation frame; main returns and the runtime stays alive for the loop. A page
  // that measures frame times (the browser benchmark) runs frames back to back instead.
  emscripten_set_main_loop(Step, 0, false);
  if (pl::platform::WebPage::Unpaced()) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 1);
  return 0;
}
