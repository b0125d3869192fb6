// The application as the game sees it: quit, open an address in the browser, and the package
// identifier (a setting with at least three dot-separated parts). The program's loop watches
// QuitRequested().
#pragma once

#include <string>
#include <string_view>

namespace pl {

class Application {
 public:
  static void Quit();
  static bool QuitRequested();
  static void ClearQuit();
  // Opens http and https addresses only; anything else is refused with a log line. Headless
  // runs log the address instead of opening a browser.
  static bool OpenURL(std::string_view url);
  static void SetHeadless(bool headless);
  static bool headless();

  static const std::string& identifier();
  // Returns false (and keeps the old value) unless `id` has at least three non-empty
  // dot-separated parts of letters, digits and underscores.
  static bool SetIdentifier(std::string_view id);
  static constexpr const char* kDefaultIdentifier = "org.parkline.drivingschool";
};

}  // namespace pl
