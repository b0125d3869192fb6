// The platform side of the advert bridge for tests: records the methods the game called and
// answers with `answer`; the test sends the reports. Tests reset both in their set-up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/NativeBridge.h"

namespace pl::test {

class RecordingAdBridge : public NativeBridge {
 public:
  static inline std::vector<std::string> calls;
  static inline bool answer = true;

 protected:
  bool OnCall(std::string_view method, const std::string_view*) override {
    calls.emplace_back(method);
    return answer;
  }
};

}  // namespace pl::test
