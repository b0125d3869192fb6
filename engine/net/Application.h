// The application as the game sees it: quit, open an address in the browser, and the package
// identifier (a setting with at least three dot-separated parts), and the news that the game
// lost the focus or went to the background. The program's loop watches QuitRequested().
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pl {

class Application {
 public:
  static void Quit();
  static bool QuitRequested();
  static void ClearQuit();
  // Opens http and https addresses only; anything else is refused with a log line. Headless
  // runs log the address instead of opening a browser. Every call writes a `url` trace record
  // (the address and whether it was opened), so a headless run shows what would have opened.
  static bool OpenURL(std::string_view url);
  // Replaces the browser (tests record the addresses); an empty function restores it. The
  // opener sees only addresses that passed the http/https check.
  using UrlOpener = std::function<bool(std::string_view url)>;
  static void SetUrlOpener(UrlOpener opener);
  static void SetHeadless(bool headless);
  static bool headless();

  static const std::string& identifier();
  // Returns false (and keeps the old value) unless `id` has at least three non-empty
  // dot-separated parts of letters, digits and underscores.
  static bool SetIdentifier(std::string_view id);
  static constexpr const char* kDefaultIdentifier = "org.parkline.drivingschool";

  // The game stopped being in front of the player: the window lost the focus or was minimised,
  // or the phone sent the app to the background. The window layer calls NotifyFocusLost from
  // its event pump (SDL_WINDOWEVENT_FOCUS_LOST, SDL_APP_WILLENTERBACKGROUND), on the game
  // thread; tests call it directly. Listeners run at once, in the order they were added; one
  // added during a notification first hears the next one, one removed during it no longer runs.
  static int AddFocusLostListener(std::function<void()> listener);  // returns the listener's id
  static void RemoveFocusLostListener(int id);                      // unknown ids are ignored
  static void NotifyFocusLost();
};

}  // namespace pl
