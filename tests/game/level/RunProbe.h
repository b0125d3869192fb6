// Test doubles for the driving run: a recorder of the events heard on the bus, in order, and
// the `xp` records of the trace as (text, points) pairs.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log/Trace.h"
#include "game/core/EventManager.h"

namespace pl::test {

using Events = std::vector<std::string>;

// Listens to the named events for its lifetime (the bus outlives scenes, so it unregisters).
class EventRecorder {
 public:
  explicit EventRecorder(std::initializer_list<const char*> names)
      : _names(names.begin(), names.end()) {
    for (const std::string& name : _names) {
      EventManager::StartListening(name, this, [this, name] { heard.push_back(name); });
    }
  }
  ~EventRecorder() {
    for (const std::string& name : _names) EventManager::StopListening(name, this);
  }
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  size_t Count(const std::string& name) const {
    size_t n = 0;
    for (const std::string& h : heard) n += h == name ? 1 : 0;
    return n;
  }

  Events heard;

 private:
  std::vector<std::string> _names;
};

struct Xp {
  std::string text;
  int points;
  bool operator==(const Xp&) const = default;
};
using XpLog = std::vector<Xp>;

inline std::ostream& operator<<(std::ostream& out, const Xp& xp) {
  return out << '"' << xp.text << "\" " << xp.points;
}

// The `xp` records captured so far (Trace::StartCapture first).
inline XpLog XpRecords() {
  XpLog out;
  for (const std::string& line : Trace::Captured()) {
    nlohmann::json record = nlohmann::json::parse(line);
    if (record.value("kind", "") != "xp") continue;
    out.push_back({record.at("text").get<std::string>(), record.at("points").get<int>()});
  }
  return out;
}

}  // namespace pl::test
