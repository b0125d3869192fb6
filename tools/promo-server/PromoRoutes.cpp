/*
 * Registers the promotion pages on an HTTP server the caller owns, binds and runs. The settings
 * and click pages are handlers holding their own copy of the Config, so later changes to the
 * caller's Config do not reach them. Pictures go through mount points, set up only for subfolders
 * that exist at that moment.
 */
#include "tools/promo-server/PromoRoutes.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace promo {
namespace {

bool ReadFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

}  // namespace

std::string LoggableQuery(const std::string& target) {
  const size_t q = target.find('?');
  std::string out;
  if (q == std::string::npos) return out;
  for (size_t i = q + 1; i < target.size(); ++i) {
    // Unsigned, because a negative char would be widened to int and print as FFFFFF80 instead of
    // 80.
    const auto c = static_cast<unsigned char>(target[i]);
    if (c > 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two hex digits and the closing zero.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

bool AddRoutes(httplib::Server& server, const Config& config) {
  server.Get("/ios/app.php", [config](const httplib::Request&, httplib::Response& res) {
    std::string text = config.settings;
    const std::filesystem::path file = config.folder / "settings.txt";
    std::error_code ec;
    // The built-in text stands when there is no file; a file that exists but cannot be opened
    // gives a 500 instead.
    if (!config.folder.empty() && std::filesystem::exists(file, ec) && !ReadFile(file, text)) {
      res.status = 500;
      res.set_content("cannot read settings.txt", "text/plain");
      return;
    }
    res.status = config.settingsStatus;
    res.set_content(text, "text/plain");
  });
  server.Get("/ios/click.php", [config](const httplib::Request& req, httplib::Response& res) {
    if (config.log) config.log("click " + LoggableQuery(req.target));
    res.set_content("<!doctype html><html><body><p>Thanks for having a look!</p></body></html>",
                    "text/html");
  });
  if (config.folder.empty()) return true;
  for (const char* sub : {"images", "house_icon"}) {
    const std::filesystem::path dir = config.folder / sub;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    if (!server.set_mount_point(std::string("/ios/") + sub, dir.string())) return false;
  }
  return true;
}

}  // namespace promo
