// The promotion server's pages over one folder, for the promo-server tool and the tests that
// play against it:
//   /ios/app.php?id=...        the settings text: the folder's settings.txt, read for every
//                              request (a demo can change the switches while the game runs),
//                              else the built-in text
//   /ios/images/NAME           the folder's images/NAME (house adverts)
//   /ios/house_icon/NAME       the folder's house_icon/NAME (house icons)
//   /ios/click.php?QUERY       a small page; every click is logged with its query
// Files are served by cpp-httplib's mount points, which refuse paths that leave the folder.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <functional>
#include <string>

namespace promo {

struct Config {
  std::filesystem::path folder;                            // may be empty: no pictures
  std::string settings = "1<->1<->1<->unity<->1<->admob";  // without settings.txt
  int settingsStatus = 200;                                // 500 demonstrates a failure
  std::function<void(const std::string& line)> log;        // click lines ("click QUERY")
};

// Adds the pages to `server`. False when the folder cannot be mounted.
bool AddRoutes(httplib::Server& server, const Config& config);

// The query of a request target, bytes outside printable ASCII written as %XX, so a click
// cannot forge log lines.
std::string LoggableQuery(const std::string& target);

}  // namespace promo
