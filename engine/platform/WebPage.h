// The web build's link to the page it runs in (tools/web/index.html and WebPage.js): where the
// page put the content, the font and the player's store, writing the store back to the
// browser's database, and telling the page how the run ended. Web build only.
#pragma once

namespace pl::platform {

class WebPage {
 public:
  // Folders of the page's file system.
  static constexpr const char* kContentFolder = "/content";  // preloaded with the page
  static constexpr const char* kFontFolder = "/fonts";       // the bundled DejaVu faces
  static constexpr const char* kDataFolder = "/data";        // the store, kept in IndexedDB

  // Writes the data folder back to IndexedDB soon (after the current frame); requests made
  // while one write is running are gathered into one more.
  static void SaveData();
  // The page asks for frames back to back, not at the display's rate (?unpaced, benchmarks).
  static bool Unpaced();
  // Tells the page the first frame is drawn (Module.onFirstFrame, with the page's clock).
  static void ReportFirstFrame();
  // Hands the run's exit code to the page (Module.onGameExit).
  static void ReportExit(int code);
};

}  // namespace pl::platform
