// A recording subscriber for the event bus: hears the named events while alive and keeps the
// order in which they were raised, so a test reads `EXPECT_EQ(rec.heard, (Heard{...}))`.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "game/core/EventManager.h"

namespace pl::test {

using Heard = std::vector<std::string>;

class EventRecorder {
 public:
  EventRecorder(std::initializer_list<const char*> names)
      : EventRecorder(Heard(names.begin(), names.end())) {}
  explicit EventRecorder(Heard names) : _names(std::move(names)) {
    for (const std::string& n : _names) {
      EventManager::StartListening(n, this, [this, n] { heard.push_back(n); });
    }
  }
  ~EventRecorder() {
    for (const std::string& n : _names) EventManager::StopListening(n, this);
  }
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  size_t Count(const std::string& name) const {
    size_t n = 0;
    for (const std::string& h : heard) n += h == name;
    return n;
  }

  Heard heard;

 private:
  Heard _names;
};

}  // namespace pl::test
