// Test doubles for the driving run: the recorder of the events heard on the bus, in order
// (EventRecorder.h), and the `xp` records of the trace as (text, points) pairs.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log/Trace.h"
#include "game/core/EventManager.h"
#include "support/EventRecorder.h"

namespace pl::test {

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
