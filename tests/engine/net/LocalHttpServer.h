// A real HTTP server on 127.0.0.1 for web tests (cpp-httplib): routes are added first, then
// Start() serves them from a thread on a free port until the server is destroyed. Also a
// waiting helper that polls running web requests the way the frame loop does.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "engine/net/WebRequest.h"

namespace pl::test {

class LocalHttpServer {
 public:
  LocalHttpServer() : _server(std::make_unique<httplib::Server>()) {}
  // A TLS server with the given certificate and key files.
  LocalHttpServer(const std::string& certFile, const std::string& keyFile)
      : _server(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())),
        _scheme("https") {}
  ~LocalHttpServer() { Stop(); }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  httplib::Server& server() { return *_server; }
  bool valid() const { return _server->is_valid(); }

  // Binds a free port and serves; the socket listens before this returns.
  void Start() {
    // One request per connection: a kept-alive connection would hold stop() up for seconds.
    _server->set_keep_alive_max_count(1);
    _port = _server->bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // stop() does nothing to a server whose accept loop has not begun yet.
    while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Stop() {
    if (!_thread.joinable()) return;
    _server->stop();
    _thread.join();
  }

  int port() const { return _port; }
  std::string base() const { return _scheme + "://127.0.0.1:" + std::to_string(_port); }
  std::string Url(std::string_view path) const { return base() + std::string(path); }

  // A port on 127.0.0.1 that nothing listens on (bound once, then closed).
  static int RefusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
    if (fd >= 0) ::close(fd);
    if (!bound) throw std::runtime_error("no free port on 127.0.0.1 to leave unanswered");
    return ntohs(a.sin_port);
  }

 private:
  std::unique_ptr<httplib::Server> _server;
  std::string _scheme = "http";
  int _port = 0;
  std::thread _thread;
};

// Polls the running requests, as the program's input phase does once per frame, until `done`
// holds or `seconds` of real time have passed; returns whether it held.
inline bool PollUntil(const std::function<bool()>& done, double seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    WebRequest::PollAll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace pl::test
