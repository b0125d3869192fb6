// What WebRequest's transport back ends (libcurl on the desktop, fetch in the browser) share
// with its common part: the requests running and decoding. Game thread only.
#pragma once

#include <string_view>
#include <vector>

namespace pl {

class WebRequest;

struct WebRequestPoller {
  std::vector<WebRequest*> running;
  std::vector<WebRequest*> decoding;  // bodies handed to the decode worker

  static WebRequestPoller& Get();
};

// An absolute http:// or https:// address with a host.
bool IsWebAddress(std::string_view url);

}  // namespace pl
