// Calls into the phone's advert plugin by method name ("showadmob", "showrewardedvideo"). A
// call that the platform cannot make (no plugin, no such method) is swallowed with a log line;
// the result only tells the caller whether the call went through, since the plugin's answer
// comes later as a report to FreeCoinsVideo. Used by AdsSystemController and FreeCoinsVideo.
#pragma once

#include <string_view>

namespace pl {

class NativeCall {
 public:
  NativeCall() = delete;

  static bool Call(std::string_view name);
  static bool CallArg(std::string_view name, std::string_view arg);
};

}  // namespace pl
