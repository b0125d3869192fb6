// The platform's browser for tests: while alive, every address the game hands to open-URL
// (after the http/https check) is recorded here instead of opening anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/net/Application.h"

namespace pl::test {

class RecordingUrlOpener {
 public:
  RecordingUrlOpener() {
    Application::SetUrlOpener([this](std::string_view url) {
      opened.emplace_back(url);
      return true;
    });
  }
  ~RecordingUrlOpener() { Application::SetUrlOpener({}); }
  RecordingUrlOpener(const RecordingUrlOpener&) = delete;
  RecordingUrlOpener& operator=(const RecordingUrlOpener&) = delete;

  std::vector<std::string> opened;
};

}  // namespace pl::test
