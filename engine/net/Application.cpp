/*
 * Keeps the application-wide state behind static methods: the quit flag, the headless flag, the
 * package identifier, the URL opener and the focus listeners. Quitting is only a request that
 * stays set until ClearQuit. An address passes a scheme check before it reaches the opener, the
 * log or the browser, and focus listeners are called one by one from a list that they may change
 * themselves.
 */
#include "engine/net/Application.h"

#include <cctype>
#include <exception>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/platform/Browser.h"

namespace pl {
namespace {
bool g_quit = false;
bool g_headless = false;
std::string g_identifier = Application::kDefaultIdentifier;

struct FocusListener {
  int id;
  std::function<void()> fn;
};
std::vector<FocusListener> g_focusListeners;
Application::UrlOpener g_urlOpener;
// Starts at 1 so that 0 can mean "none called yet" in NotifyFocusLost.
int g_nextFocusId = 1;
}  // namespace

void Application::Quit() {
  g_quit = true;
}
bool Application::QuitRequested() {
  return g_quit;
}
void Application::ClearQuit() {
  g_quit = false;
}
void Application::SetHeadless(bool headless) {
  g_headless = headless;
}
bool Application::headless() {
  return g_headless;
}

void Application::SetUrlOpener(UrlOpener opener) {
  g_urlOpener = std::move(opener);
}

namespace {
bool OpenChecked(std::string_view url) {
  if (!(url.starts_with("http://") || url.starts_with("https://"))) {
    Log::Warning("Refusing to open \"{}\": only http and https addresses are opened", url);
    return false;
  }
  // Asked before the headless flag, so a replacement opener also receives addresses in headless
  // runs, and its answer becomes the result.
  if (g_urlOpener) return g_urlOpener(url);
  if (g_headless) {
    Log::Info("Open URL: {}", url);
    return true;
  }
  std::string error = platform::OpenInBrowser(std::string(url));
  if (!error.empty()) {
    Log::Warning("Could not open \"{}\": {}", url, error);
    return false;
  }
  return true;
}
}  // namespace

bool Application::OpenURL(std::string_view url) {
  const bool opened = OpenChecked(url);
  Trace::Write("url", {{"url", url}, {"opened", opened}});
  return opened;
}

const std::string& Application::identifier() {
  return g_identifier;
}

// Checks the whole text before storing anything, so a refused identifier leaves the old one in
// place. The cast to unsigned char is needed because isalnum is undefined for negative values.
bool Application::SetIdentifier(std::string_view id) {
  int parts = 0;
  size_t partLen = 0;
  for (char c : id) {
    if (c == '.') {
      // Catches a leading dot and two dots in a row, as in "a..b".
      if (partLen == 0) return false;
      parts++;
      partLen = 0;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      partLen++;
    } else {
      return false;
    }
  }
  // The last part has no dot after it, so it is checked and counted here: "a.b.c" leaves the loop
  // with 2 parts and becomes 3, while "a.b." fails.
  if (partLen == 0) return false;
  parts++;
  if (parts < 3) return false;
  g_identifier = std::string(id);
  return true;
}

int Application::AddFocusLostListener(std::function<void()> listener) {
  const int id = g_nextFocusId++;
  g_focusListeners.push_back({id, std::move(listener)});
  return id;
}

void Application::RemoveFocusLostListener(int id) {
  std::erase_if(g_focusListeners, [id](const FocusListener& l) { return l.id == id; });
}

void Application::NotifyFocusLost() {
  Log::Info("The game lost the focus");
  // Ids, not positions: a listener may add or remove listeners while this runs.
  const int last = g_nextFocusId - 1;
  // Ids only grow and new listeners go to the back, so the first id above `done` is the next in
  // order. With ids 1 to 3, `last` is 3; if listener 1 adds id 4 and removes id 2, the next search
  // finds 3 and then ends.
  int done = 0;
  for (;;) {
    // Searched afresh each round, because a listener that changes the list can invalidate pointers
    // into it.
    const FocusListener* next = nullptr;
    for (const FocusListener& l : g_focusListeners) {
      if (l.id > done && l.id <= last) {
        next = &l;
        break;
      }
    }
    if (!next) return;
    done = next->id;
    std::function<void()> fn = next->fn;  // the listener may remove itself
    // The window's event pump is no callback boundary of the scene: a failing listener is
    // logged here and the others still hear the news.
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error("A focus-lost listener failed: {}", e.what());
    }
  }
}

}  // namespace pl
